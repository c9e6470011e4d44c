/*
 * The icon, the button set and the answer of the platform's message box.
 */
#pragma once

namespace tarvix {

enum class MsgBoxIcon { None, Critical, Exclamation, Information };
enum class MsgBoxButtons { OK, OKCancel };
enum class MsgBoxResult { OK, Cancel };

}  // namespace tarvix
