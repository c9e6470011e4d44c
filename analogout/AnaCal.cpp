/*
 * Keeps the analog-output calibration state of the meter on the bench and moves it over the meter
 * link. InitAnaCalTables copies one of two constant word maps, chosen by IsCounter, into the
 * public address fields, so it must run for the present meter kind before any transfer uses those
 * addresses. Writes record what was sent and leave it unconfirmed; ReadBackOutputSetUp and
 * UpdateMeterCalWords move the output set-up between Lost, Written and Shown. The start image is
 * loaded from and stored to Tables, decoded per point into InitImageWord, written whole by
 * WriteInitImageToMeter and moved toward each calibration by UpdateInitImageFromCal.
 */
#include "analogout/AnaCal.h"

#include "platform/Text.h"
#include "tables/AnaCalValues.h"

namespace tarvix {

namespace {

// Turns an int index into the size_t that std::array's operator[] takes, so points and modes can
// stay int.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The addresses and texts of one meter kind: points is indexed by calibration point and modeTexts
// by output mode, and scaleRecord is the highest address of a three-word record whose twelve hex
// digits are scaleWords.
struct WordMap {
  std::array<std::int32_t, AnaCal::PointCount> points;
  std::int32_t modeWord;
  std::array<std::string_view, AnaCal::ModeCount> modeTexts;
  std::int32_t dacTypeWord;
  std::int32_t scaleRecord;
  std::string_view scaleWords;  // six hex digits of the full scale, then six zeros
};

// Within each group of points (0..3, 4..5, 6..9) the addresses rise with the point, so a run written at a group's
// highest point lists the group from the top down, as the start image does.
constexpr WordMap kMeterMap = {{0x3C, 0x3D, 0x3E, 0x3F, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6},
                               0x14, {"0201", "0001", "0601"}, 0xF0, 14, "004E20000000"};
constexpr WordMap kCounterMap = {{0xBC, 0xBD, 0xBE, 0xBF, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96},
                                 0x24, {"5555", "5511", "550D"}, 0x90, 26, "0186A0000000"};

// The output mode each point needs, as an index into ModeWordText: point 4 takes mode 2 and so the
// third of a map's modeTexts.
constexpr std::array<int, AnaCal::PointCount> kPointModes = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1};
// Which forced reading each point takes: 0 zero, 1 full scale, 2 the current offset.
constexpr std::array<int, AnaCal::PointCount> kForcedKinds = {0, 1, 2, 1, 0, 1, 0, 1, 2, 1};

// The forced-reading record: bytes 143..138 of DPM and WtMtr meters (three bytes of the reading, then 60 00 00),
// words 17..15 of a counter.
constexpr int kForcedBytes = 143;
// Six hex digits of the reading plus this tail make the twelve digits of the six bytes 143..138.
constexpr std::string_view kForcedBytesTail = "600000";
// Highest address of the counter's three-word forced-reading record, so it covers words 17, 16 and
// 15.
constexpr int kForcedWords = 17;
constexpr std::string_view kForcedWordsTail = "000000";
constexpr int kRecordWords = 3;  // the scale record and a counter's forced reading

const WordMap& mapOf(bool counter) { return counter ? kCounterMap : kMeterMap; }

// A run of words [top - count + 1, top] meets the one of `words` words whose highest address is `record`.
bool overlaps(int top, int count, int record, int words) { return top - count < record && record - words < top; }

// The value of the leading hex digits of a text, 0 when it starts with none.
unsigned leadingHex(std::string_view s) {
  // Each character is parsed on its own, so the value builds digit by digit: "1A" gives 1 * 16 +
  // 10 = 26, and "G1" stops at once with 0.
  unsigned value = 0;
  for (char c : s) {
    const auto digit = text::ParseHex(std::string_view(&c, 1));
    if (!digit) break;
    value = value * 16 + *digit;
  }
  return value;
}

}  // namespace

// Only references are kept: the waits, link and tables must outlive this object.
AnaCal::AnaCal(Waits& waits, MeterLink& meter, Tables& tables) : waits_(waits), meter_(meter), tables_(tables) {}

std::int32_t AnaCal::FullScale() const { return IsCounter() ? 100000 : 20000; }

// The text is parsed and rounded half to even: "200" gives 200 for a panel meter and 1000 for a
// counter, "4000" gives 4000 or 20000.
std::int32_t AnaCal::CurrentOffsetReading(std::string_view cOffCalibPt) const {
  const auto c = static_cast<std::int32_t>(text::RoundHalfEven(text::Val(cOffCalibPt)));
  return IsCounter() ? 5 * c : c;
}

// Resets the output state too, so it must run again whenever the meter kind changes; a change of
// COffCalibPt alone is patched into points 2 and 8 by the page instead.
void AnaCal::InitAnaCalTables() {
  const WordMap& map = mapOf(IsCounter());
  PointNvmAddr = map.points;
  ModeWordAddr = map.modeWord;
  for (int m = 0; m < ModeCount; ++m) ModeWordText[at(m)] = std::string(map.modeTexts[at(m)]);
  DacTypeWordAddr = map.dacTypeWord;
  PointMode = kPointModes;
  // The order of this array is the code kForcedKinds uses: point 3 has kind 1 and takes FullScale,
  // point 8 kind 2 and takes the current-offset reading.
  const std::int32_t readings[] = {0, FullScale(), CurrentOffsetReading(tables_.AnaCal.COffCalibPt)};
  for (int p = 0; p < PointCount; ++p) PointForcedReading[at(p)] = readings[kForcedKinds[at(p)]];
  // Perhaps another meter: nothing of its output is known.
  OutputConfiguration = SetUp::Lost;
  OutputShown = false;
}

void AnaCal::PauseForCounter() {
  if (IsCounter()) waits_.Delay(CounterPauseMs);
}

void AnaCal::WriteAnaNvm(int address, const std::string& data, std::string_view suffix) {
  if (IsCounter()) {
    // A counter restarts after every transfer: its restart wait replaces the "Z".
    meter_.WriteNvmWords(address, data, "");
    return;
  }
  // Only an empty suffix adds ExtraRestartMs, so a run of "Z" writes can end with one empty-suffix
  // write that carries the wait once.
  meter_.WriteNvmWords(address, data, suffix);
  if (suffix.empty()) waits_.Delay(ExtraRestartMs);
}

std::string AnaCal::ReadAnaNvm(int address, int count, std::string_view suffix) {
  if (IsCounter()) return meter_.ReadNvmWords(address, count, "");
  std::string words = meter_.ReadNvmWords(address, count, suffix);
  if (suffix.empty()) waits_.Delay(ExtraRestartMs);
  return words;
}

std::string AnaCal::ForcedReadingHex(std::int32_t reading) { return text::HexDigits(reading, 6); }

// The reading is recorded and OutputShown cleared before anything is sent, because a write gets no
// reply and only a later read-back can show it. The suffix reaches only a counter's word write; a
// panel meter's bytes go without one.
void AnaCal::ForceMeterReading(std::int32_t reading, std::string_view suffix) {
  const std::string h = ForcedReadingHex(reading);
  OutputForcedReading = reading;
  OutputShown = false;
  if (IsCounter()) {
    WriteAnaNvm(kForcedWords, h + std::string(kForcedWordsTail), suffix);
  } else {
    meter_.WriteMeterBytes(kForcedBytes, h + std::string(kForcedBytesTail));
  }
}

void AnaCal::SetOutputForPoint(int point, std::string_view suffix) {
  ForceMeterReading(PointForcedReading[at(point)], suffix);
}

void AnaCal::WriteOutputMode(int mode, std::string_view suffix) {
  // mode must be 0..2; it is recorded before the write for the same reason as the forced reading.
  OutputMode = mode;
  OutputShown = false;
  WriteAnaNvm(ModeWordAddr, ModeWordText[at(mode)], suffix);
}

// The point's address is the top of the run, and data may hold several words going down: sixteen
// digits at point 3 (0x3F on a panel meter) fill 0x3F..0x3C, the words of points 3, 2, 1 and 0.
void AnaCal::WriteCalWord(int point, const std::string& data, std::string_view suffix) {
  WriteAnaNvm(PointNvmAddr[at(point)], data, suffix);
}

std::string AnaCal::ReadCalWords(int point, int count, std::string_view suffix) {
  return ReadAnaNvm(PointNvmAddr[at(point)], count, suffix);
}

// The state becomes Written before the writes, so a read-back that then misses the record turns it
// to Lost. The scale record goes with "Z" and the DAC-type word with the caller's suffix, so an
// empty suffix puts the one restart wait after the last write. SelectedDacType must be 0..3.
void AnaCal::ConfigureAnalogOutput(std::string_view suffix) {
  const WordMap& map = mapOf(IsCounter());
  OutputConfiguration = SetUp::Written;
  WriteAnaNvm(map.scaleRecord, std::string(map.scaleWords), "Z");
  WriteAnaNvm(DacTypeWordAddr, std::string(DacTypeWords[at(SelectedDacType)]), suffix);
}

// The configuration is resent only when Lost; each write here takes its own restart wait.
void AnaCal::SendOutputSetUp(int point) {
  if (OutputConfiguration == SetUp::Lost) ConfigureAnalogOutput("");
  WriteOutputMode(PointMode[at(point)], "");
  SetOutputForPoint(point, "");
}

bool AnaCal::ReadBackOutputSetUp() {
  const WordMap& map = mapOf(IsCounter());
  // One read from the mode word down covers the scale record too, and a counter's forced reading.
  const int bottom = (IsCounter() ? kForcedWords : map.scaleRecord) - kRecordWords + 1;
  const int count = ModeWordAddr - bottom + 1;
  const std::string words = ReadAnaNvm(ModeWordAddr, count, "Z");
  if (words.empty()) {
    OutputShown = false;
    // A configuration seen before stands: nothing has written it since.
    if (OutputConfiguration == SetUp::Written) OutputConfiguration = SetUp::Lost;
    return false;
  }
  // The run starts at ModeWordAddr and each word is four hex digits, so address a begins at 4 *
  // (ModeWordAddr - a): the panel meter's scale record (top 14) begins at digit 24 and spans 12
  // digits.
  const auto record = [&](int top, int n) { return words.substr(at(4 * (ModeWordAddr - top)), at(4 * n)); };
  const bool forcedHeld = !IsCounter() || record(kForcedWords, kRecordWords) ==
                                              ForcedReadingHex(OutputForcedReading) + std::string(kForcedWordsTail);
  // An OutputMode of -1, nothing written yet, never counts as shown.
  OutputShown = OutputMode >= 0 && record(ModeWordAddr, 1) == ModeWordText[at(OutputMode)] && forcedHeld;
  bool configured = record(map.scaleRecord, kRecordWords) == map.scaleWords;
  // The DAC-type word lies outside the run and costs a second read, made only while the
  // configuration is not yet Shown; a failed read returns "", which matches none of DacTypeWords,
  // so the configuration becomes Lost.
  if (configured && OutputConfiguration != SetUp::Shown) {
    configured = ReadAnaNvm(DacTypeWordAddr, 1, "Z") == DacTypeWords[at(SelectedDacType)];
  }
  OutputConfiguration = configured ? SetUp::Shown : SetUp::Lost;
  return OutputShown && configured;
}

bool AnaCal::OutputSetUpShownFor(int point) const {
  return OutputShown && OutputConfiguration == SetUp::Shown && OutputMode == PointMode[at(point)] &&
         OutputForcedReading == PointForcedReading[at(point)];
}

void AnaCal::UpdateMeterCalWords(int top, const std::string& words) {
  // Sixteen digits written at top 0x3F give count 4 and low 0x3C.
  const int count = static_cast<int>(words.size() / 4);
  const int low = top - count + 1;
  const WordMap& map = mapOf(IsCounter());
  // Inclusive ranges: a one-word run at 13 meets the panel meter's scale record 14..12, since 13 -
  // 1 < 14 and 14 - 3 < 13.
  if (overlaps(top, count, map.scaleRecord, kRecordWords) || overlaps(top, count, DacTypeWordAddr, 1)) {
    OutputConfiguration = SetUp::Lost;
  }
  if (overlaps(top, count, ModeWordAddr, 1) || (IsCounter() && overlaps(top, count, kForcedWords, kRecordWords))) {
    OutputShown = false;
  }
  for (int p = 0; p < PointCount; ++p) {
    const int address = PointNvmAddr[at(p)];
    if (address < low || address > top) continue;
    // A word sits 4 * (top - address) digits into the run, as the run lists the highest address
    // first.
    RecordWrittenWord(p, HexWordToSingle(std::string_view(words).substr(at(4 * (top - address)), 4)));
  }
}

void AnaCal::RecordWrittenWord(int point, float word) {
  MeterCalWord[at(point)] = word;
  MeterCalWordShown[at(point)] = false;
}

float AnaCal::HexWordToSingle(std::string_view word) {
  // First two digits times 256 plus the last two: "1A2B" gives 26 * 256 + 43 = 6699.
  const std::string_view first = word.substr(0, 2);
  const std::string_view last = word.size() >= 2 ? word.substr(word.size() - 2) : word;
  return static_cast<float>(leadingHex(first) * 256 + leadingHex(last));
}

std::string AnaCal::SingleToHexWord(float value) {
  // Rounded half to even first: 6699.5 gives 6700 and so "1A2C".
  return text::HexDigits(text::RoundHalfEven(static_cast<double>(value)), 4);
}

// InitImageWord is decoded here, so this must run before WriteInitImageToMeter or
// AverageImageWords use it.
int AnaCal::LoadInitImage() {
  InitImage = tables_.CalibWords.BuildAnaCalImage(tables_.SelectedMeterKind);
  for (int p = 0; p < PointCount; ++p) InitImageWord[at(p)] = HexWordToSingle(GetInitImageWord(p));
  SelectedDacType = static_cast<int>(text::RoundHalfEven(text::Val(tables_.AnaCal.DACTypeText)));
  return SelectedDacType;
}

std::string AnaCal::GetInitImageWord(int point) const { return AnaCalWord(InitImage, point); }

void AnaCal::StoreInitImage(const std::string& image) {
  InitImage = image;
  tables_.CalibWords.StoreAnaCalImage(tables_.SelectedMeterKind, InitImage);
}

void AnaCal::ResetInitImage() {
  tables_.AnaCal.DACTypeText = '1';
  tables_.AnaCal.AnaCalDirty = true;
  tables_.AnaCal.SaveAnaCal();
  StoreInitImage(std::string(DefaultAnaCalImage));
}

// The image holds points 3..0 in digits 0..15, 5..4 in 16..23 and 9..6 in 24..39. At most one
// optional group is written, with "Z"; points 0..3 go last with an empty suffix, so the restart
// wait comes once, after the final write.
void AnaCal::WriteInitImageToMeter() {
  // One sequence: a Quit clicked inside its waits comes after the last word, so the meter never keeps half an image.
  meter_.WriteSequence([this] {
    ConfigureAnalogOutput("");
    if (BipolarRowsShown) {
      // Eight digits at point 5 cover points 5 and 4; the recorded words are the image's own, not
      // a read-back.
      WriteCalWord(5, InitImage.substr(16, 8), "Z");
      for (int p = 4; p <= 5; ++p) RecordWrittenWord(p, InitImageWord[at(p)]);
    } else if (DualDacRowsShown) {
      WriteCalWord(9, InitImage.substr(24, 16), "Z");
      for (int p = 6; p <= 9; ++p) RecordWrittenWord(p, InitImageWord[at(p)]);
    }
    WriteCalWord(3, InitImage.substr(0, 16), "");
    for (int p = 0; p <= 3; ++p) RecordWrittenWord(p, InitImageWord[at(p)]);
  });
}

std::string AnaCal::AverageImageWords(int from, int to) {
  std::string result;
  for (int i = from; i <= to; ++i) {
    float& start = InitImageWord[at(i)];
    const float calibrated = MeterCalWord[at(i)];
    if (start != calibrated) {
      start = static_cast<float>(0.1L * static_cast<long double>(calibrated) + 0.9L * static_cast<long double>(start));
    }
    result = SingleToHexWord(start) + result;
  }
  return result;
}

void AnaCal::UpdateInitImageFromCal() {
  const std::string a = AverageImageWords(0, 3);
  // A hidden group keeps its image digits unchanged.
  const std::string b = BipolarRowsShown ? AverageImageWords(4, 5) : InitImage.substr(16, 8);
  const std::string c = DualDacRowsShown ? AverageImageWords(6, 9) : InitImage.substr(24, 16);
  StoreInitImage(a + b + c);
}

void AnaCal::SaveDacTypeIfChanged() {
  // The table is saved only when the type's decimal digit differs from the stored text.
  const std::string digit = std::to_string(SelectedDacType);
  if (digit == tables_.AnaCal.DACTypeText) return;
  tables_.AnaCal.DACTypeText = digit;
  tables_.AnaCal.AnaCalDirty = true;
  tables_.AnaCal.SaveAnaCal();
}

}  // namespace tarvix
