/*
 * Runs a page on a bench whose meter dropped out at a write, then on a fresh bench whose meter
 * words and model start where the first stood when the meter came back, and compares the two runs.
 * RunWatch marks the meter's words, the model and the command count at Begin. End replays each
 * later write over those words, keeps only writes that change a word, and diffs the model. Model
 * holds copies of the calibration words' gain and nominal-word tables, which ModelOf reads and
 * Teach writes back.
 */
#include "tests/program/UnconfirmedWordTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tables/BoardTypes.h"
#include "tests/program/MeterWrites.h"

namespace tarvix {

namespace {

// What a run leaves behind: each word it changed in the meter, in order, and each entry of the model it changed.
struct Outcome {
  std::vector<std::string> changed;
  std::vector<std::string> learned;
};

struct Model {
  CalibrationWords::ByTypeAndWord<float> gains;
  CalibrationWords::ByTypeAndWord<std::string> calValues;
};

Model ModelOf(testing::ProgramWithInstruments& bench) {
  const auto& words = bench.program.tables().CalibWords;
  return {words.Gains, words.CalValues};
}

void Teach(testing::ProgramWithInstruments& bench, const Model& model) {
  auto& words = bench.program.tables().CalibWords;
  words.Gains = model.gains;
  words.CalValues = model.calValues;
}

// This walks the shape of the earlier tables, so the later ones must be at least as large. A
// changed gain is printed to seven significant digits after the type name and word index, and a
// changed nominal word as its new text.
std::vector<std::string> Learned(const Model& before, const Model& after) {
  std::vector<std::string> learned;
  for (std::size_t t = 0; t < before.gains.size(); ++t) {
    for (std::size_t j = 0; j < before.gains[t].size(); ++j) {
      const std::string entry = SCTypeName(static_cast<int>(t)) + " word " + std::to_string(j) + ": ";
      if (after.gains[t][j] != before.gains[t][j]) {
        learned.push_back(entry + "slope " + text::SignificantDigits(after.gains[t][j], 7));
      }
      if (after.calValues[t][j] != before.calValues[t][j]) learned.push_back(entry + "word " + after.calValues[t][j]);
    }
  }
  return learned;
}

// Watches the run the page is given from the moment Begin() is called: the meter's words and the model then, and the
// meter's commands from there on.
class RunWatch {
 public:
  explicit RunWatch(testing::ProgramWithInstruments& bench) : bench_(bench) {}
  void Begin() {
    words_ = MeterWords(bench_.meter);
    before_ = ModelOf(bench_);
    mark_ = bench_.meter.Commands().size();
    begun_ = true;
  }
  bool Begun() const { return begun_; }
  Outcome End() {
    Outcome outcome;
    const auto commands = bench_.meter.Commands();
    // Only commands after the mark count. A write of 0042 to a word already holding 0042 is
    // skipped, and a later change to the same word is listed again.
    for (std::size_t i = mark_; i < commands.size(); ++i) {
      for (const auto& [address, value] : WordsWritten(commands[i])) {
        auto& held = words_[static_cast<std::size_t>(address)];
        if (held == value) continue;
        held = value;
        outcome.changed.push_back(text::HexDigits(address, 2) + "=" + text::HexDigits(value, 4));
      }
    }
    outcome.learned = Learned(before_, ModelOf(bench_));
    return outcome;
  }

 private:
  testing::ProgramWithInstruments& bench_;
  std::vector<std::uint16_t> words_;
  Model before_;
  std::size_t mark_ = 0;
  bool begun_ = false;
};

}  // namespace

std::function<bool(std::string_view command)> WriteOfWordAt(int address) {
  // The address becomes two hex digits. A command matches when it is longer than four characters,
  // starts with W and has those digits at positions 2 and 3.
  return [top = text::HexDigits(address, 2)](std::string_view command) {
    return command.size() > 4 && command[0] == 'W' && command.substr(2, 2) == top;
  };
}

void PrintTo(const UnconfirmedWordCase& c, std::ostream* os) { *os << c.page; }

std::string UnconfirmedWordCaseName(const ::testing::TestParamInfo<UnconfirmedWordCase>& info) {
  return info.param.page;
}

TEST_P(UnconfirmedWordTable, TheNextRunStartsFromWhatTheMeterHolds) {
  const auto first = GetParam().make();
  auto& dropped = first->Instruments();
  first->SetUpMeter();
  first->Start();
  if (HasFatalFailure()) return;
  RunWatch again(dropped);
  std::vector<std::uint16_t> held;
  Model learned;
  first->RunWithDropOut([&] {
    EXPECT_TRUE(dropped.meter.BackFromDropOut(dropped.platform.Now()));
    held = MeterWords(dropped.meter);
    learned = ModelOf(dropped);
    // Begin is called only inside the callback, after the meter is back, so the drop-out run is
    // not compared. Begun later tells whether the callback ran at all.
    again.Begin();
    first->Run();
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(again.Begun()) << "the page was not run again; the meter dropped out: " << dropped.meter.DroppedOut();

  const auto fresh = GetParam().make();
  auto& bench = fresh->Instruments();
  fresh->SetUpMeter();
  for (int a = 0; a < 256; ++a) bench.meter.SetWord(a, held[static_cast<std::size_t>(a)]);
  // The fresh model starts from what the first had learned by the time the meter came back, so
  // only the compared runs' learning can differ.
  Teach(bench, learned);
  fresh->Start();
  if (HasFatalFailure()) return;
  RunWatch expected(bench);
  expected.Begin();
  fresh->Run();
  const Outcome want = expected.End();


  // This is ended only after RunWithDropOut has returned, so writes made after the callback
  // returned still count.
  const Outcome got = again.End();
  ASSERT_FALSE(want.changed.empty()) << "the run compared writes nothing";
  EXPECT_EQ(got.changed, want.changed);
  EXPECT_EQ(got.learned, want.learned);
}

}  // namespace tarvix
