#pragma once

#include <string_view>

namespace tarvix {

// The keystroke rule of the boxes that take a signed decimal number (the RTD desired reading, the quasi-diode
// target): digits, Backspace, one "-" and one ".". Each box keeps its own flags, updated on every change of its
// text, so that one box's contents never decide what another accepts.
struct DecimalEntryFlags {
  bool TextHasDot = false;
  bool TextHasMinus = false;

  void Update(std::string_view text) {
    TextHasDot = text.find('.') != std::string_view::npos;
    TextHasMinus = text.find('-') != std::string_view::npos;
  }
};

// Filters a typed key: a key that does not pass becomes 0. True for Enter, which is discarded too: the box's
// value is to be committed.
bool FilterDecimalKey(int& keyAscii, const DecimalEntryFlags& flags);

}  // namespace tarvix
