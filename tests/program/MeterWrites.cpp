/*
 * Decodes a meter write command into (address, word) pairs, and copies all 256 words of an
 * emulated meter in address order; an empty result stands for any malformed or impossible write.
 */
#include "tests/program/MeterWrites.h"

#include "links/MeterLink.h"
#include "platform/Text.h"

namespace tarvix {

std::vector<std::pair<int, std::uint16_t>> WordsWritten(const std::string& command) {
  if (command.size() < 4 || command[0] != 'W') return {};
  const auto position = MeterLink::CountChars.find(command[1]);
  const auto top = text::ParseHex(command.substr(2, 2));
  if (position == std::string_view::npos || !top) return {};
  // The count character's position in CountChars gives the word count, so position 0 means one
  // word.
  const std::uint32_t count = static_cast<std::uint32_t>(position) + 1;
  // Rejects a count that would reach below address 0, or more words than the text holds: top 0x05
  // allows at most 6 words, and 2 words need 4 + 8 = 12 characters.
  if (count > *top + 1 || command.size() < 4 + count * 4) return {};
  std::vector<std::pair<int, std::uint16_t>> words;
  for (std::uint32_t k = 0; k < count; ++k) {
    const auto word = text::ParseHex(command.substr(4 + k * 4, 4));
    if (!word) return {};
    // Word k lands at top - k, so top 5 with two words gives addresses 5 then 4.
    words.emplace_back(static_cast<int>(*top - k), static_cast<std::uint16_t>(*word));
  }
  return words;
}

std::vector<std::uint16_t> MeterWords(const testing::MeterEmulator& meter) {
  std::vector<std::uint16_t> words;
  for (int a = 0; a < 256; ++a) words.push_back(meter.Word(a));
  return words;
}

}  // namespace tarvix
