/*
 * Three-part version number; each part starts at zero.
 */
#pragma once

namespace tarvix {

struct Version {
  int Major = 0;
  int Minor = 0;
  int Revision = 0;
};

}  // namespace tarvix
