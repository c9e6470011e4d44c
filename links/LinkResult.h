#pragma once

#include <string>

namespace tarvix {

// The outcome of opening an instrument link: Number 0 the instrument answered (or there was nothing to open),
// 99 it did not answer, any other number an error raised while opening or talking. Text is the link's error text
// (empty on success).
struct LinkResult {
  static constexpr int NotFound = 99;

  int Number = 0;
  std::string Text;

  bool ok() const { return Number == 0; }
};

}  // namespace tarvix
