#include "links/MeterSimulator.h"

#include <chrono>
#include <optional>
#include <utility>

#include "links/MeterLink.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

// The memory a fresh simulated meter starts with: a DPM of revision "2X" on a DC board, range code "60".
constexpr std::pair<int, std::uint16_t> kDefaultImage[] = {
    {0x00, 0x03E8}, {0x01, 0xD000}, {0x02, 0x0007}, {0x03, 0x0004}, {0x04, 0x0010}, {0x09, 0x4E20},
    {0x0A, 0x2000}, {0x0B, 0x004E}, {0x0D, 0x2000}, {0x0E, 0x004E}, {0x0F, 0x2000}, {0x10, 0x0060},
    {0x11, 0x6536}, {0x12, 0x21D1}, {0x14, 0x0503}, {0x15, 0x0001}, {0x19, 0x52A7}, {0x1F, 0x8000},
    {0x20, 0x8948}, {0x21, 0x7628}, {0x22, 0x7F52}, {0x23, 0x7F5D}, {0x24, 0x7400}, {0x25, 0x75B5},
    {0x26, 0x7EE0}, {0x27, 0x726A}, {0x28, 0xACA9}, {0x29, 0xBB00}, {0x2A, 0x5000}, {0x2B, 0x4600},
    {0x2C, 0x4000}, {0x2D, 0x3E00}, {0x2F, 0x009C}, {0x30, 0x3400}, {0x31, 0x9000}, {0x32, 0x0660},
    {0x33, 0x0600}, {0x34, 0x0ED6}, {0x3C, 0x0048}, {0x3D, 0xFD70}, {0x3E, 0x01E0}, {0x3F, 0xFA20},
    {0x6D, 0x3201}, {0x91, 0x0048}, {0x92, 0xFD70}, {0x93, 0x0048}, {0x94, 0xFD70}, {0x95, 0x01E0},
    {0x96, 0xFA20}, {0xBC, 0x0048}, {0xBD, 0xFD70}, {0xBE, 0x01E0}, {0xBF, 0xFA20}, {0xC1, 0x28F6},
    {0xC2, 0x4524}, {0xC3, 0xFF77}, {0xC4, 0x0000}, {0xC5, 0xB810}, {0xC6, 0xFFD9}, {0xC7, 0x28F6},
    {0xC8, 0xB820}, {0xC9, 0xFFD9}, {0xF1, 0x0048}, {0xF2, 0xFD70}, {0xF3, 0x0048}, {0xF4, 0xFD70},
    {0xF5, 0x01E0}, {0xF6, 0xFA20},
};

constexpr int kBoardCodeWord = 0x15;
constexpr std::string_view kSimulatedByte = "65";  // every byte of the simulated meter reads 0x65

// The signed 16-bit value of four hex digits.
std::int32_t signedWord(std::uint32_t digits) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(digits)); }

// The count character's position in the count list, 0 when there is none.
int unitCount(const std::string& command) {
  if (command.size() < 2) return 0;
  const auto pos = MeterLink::CountChars.find(command[1]);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// The command's two address digits; only the low 8 bits reach the memory.
std::optional<int> address(const std::string& command) {
  if (command.size() < 4) return std::nullopt;
  const auto value = text::ParseHex(std::string_view(command).substr(2, 2));
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// A run counts down from its highest address and wraps inside the 256 words.
int below(int a) { return (a + 255) & 0xFF; }

}  // namespace

MeterSimulator::MeterSimulator(OutputPanel& panel) : panel_(panel) { SeedRandomFromClock(); }

void MeterSimulator::LoadDefaultImage() {
  SimulatedNvm.fill(0);
  for (const auto& [a, word] : kDefaultImage) SimulatedNvm[static_cast<std::size_t>(a)] = signedWord(word);
}

void MeterSimulator::SeedRandom(std::uint32_t seed) { random_.seed(seed); }

void MeterSimulator::SeedRandomFromClock() {
  SeedRandom(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void MeterSimulator::ClearSimBoardCode() { SimulatedNvm[kBoardCodeWord] = 0; }

void MeterSimulator::SimulateMeterCommand(const std::string& command, const std::string& unitAddress,
                                          std::string& replyBuffer) {
  if (command.empty()) return;
  switch (command[0]) {
    case 'W':
      simulateWrite(command, unitAddress);
      break;
    case 'X':
      replyBuffer = simulateRead(command);
      break;
    case 'B':
      replyBuffer = simulateReading();
      break;
    case 'G': {
      std::string bytes;
      for (int i = 0; i < unitCount(command); ++i) bytes += kSimulatedByte;
      replyBuffer = bytes;
      break;
    }
    default:
      break;
  }
}

void MeterSimulator::simulateWrite(const std::string& command, const std::string& unitAddress) {
  if (unitAddress != MeterLink::MeterUnit) {
    // The switch unit: its first 24 data bits name the position, shown on the output panel.
    if (command.size() < 10) return;
    if (const auto position = text::ParseHex(std::string_view(command).substr(4, 6))) {
      panel_.SetSwitchLabelCaption(std::to_string(*position));
    }
    return;
  }
  auto a = address(command);
  if (!a) return;
  const int n = unitCount(command);
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = 4 * static_cast<std::size_t>(i);
    if (at + 4 > command.size()) return;
    const auto word = text::ParseHex(std::string_view(command).substr(at, 4));
    if (!word) return;  // a word that is not hex is not stored, nor anything after it
    SimulatedNvm[static_cast<std::size_t>(*a)] = signedWord(*word);
    *a = below(*a);
  }
}

std::string MeterSimulator::simulateRead(const std::string& command) const {
  auto a = address(command);
  if (!a) return {};
  std::string words;
  for (int i = 0; i < unitCount(command); ++i) {
    words += text::HexDigits(SimulatedNvm[static_cast<std::size_t>(*a)], 4);
    *a = below(*a);
  }
  return words;
}

// 24 random bits: never 1.
float MeterSimulator::NextRandom() { return static_cast<float>(random_() >> 8) / 16777216.0f; }

std::string MeterSimulator::simulateReading() {
  const float r = NextRandom();
  SimReadingValue = (SimReadingBase - SimReadingNoise) + 2.0f * SimReadingNoise * r;
  if (SimReadingDecimal) return text::FormatPattern(SimReadingValue, "#0.0");
  return std::to_string(text::RoundHalfEven(SimReadingValue)) + ".";
}

}  // namespace tarvix
