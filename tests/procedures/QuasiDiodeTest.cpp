#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/QuasiDiodePage.h"
#include "procedures/WordCorrections.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;
using Lines = std::vector<std::string>;

constexpr std::uint16_t kTCBoard = 0x0031;
constexpr const char* kGroupTText =
    "Select alternate T/C type, or set jumpers as shown and connect input\r\nto Calibrator, using Type T "
    "Thermocouple.  Then click \"Ready\".";
constexpr const char* kStartOverText = "Click \"Ready\" to start over, or select alternate T/C type.";
constexpr const char* kGainFirstText = "Click \"Gain\" when the DPM reading has settled.";
constexpr const char* kAfterGainText =
    "Wait until the DPM reading has settled, then click \"Offset\" to make fine\r\nadjustment of QD offset, or click "
    "\"Gain\" to repeat the gain correction.";
constexpr const char* kAfterOffsetText =
    "Wait until the DPM reading has settled, then click \"Offset\" to repeat the\r\noffset correction, or click "
    "\"Gain\" to restart with the gain correction.";
constexpr const char* kOffsetOnlyText =
    "To repeat the offset correction, click \"Offset\"\r\nwhen the DPM reading has settled.";

// The quasi-diode page of a TC board against the wire-level instruments.
class QuasiDiodeFixture : public PageFixture {
 public:
  QuasiDiodePage& page = program.quasiDiode();

  void ConnectTC() {
    meter.SetWord(45, 0x6000);
    meter.SetWord(44, 0x0010);
    meter.SetWord(29, 0x6100);
    meter.SetWord(28, 0x0020);
    ConnectEmulated(kTCBoard);
  }
  void StartQD(int stepCode) {
    StartStepCode(stepCode);
    ASSERT_TRUE(main.fraCalib(QuasiDiodePage::CalibPage).Visible());
  }
  bool Live() { return program.range().ReadingActive && !page.lblQDReading.Caption().empty(); }
  // The run's buttons offered: G Gain, O Offset, A Accept, C Cancel.
  std::string Offered() {
    std::string offered;
    for (const auto& [button, letter] : {std::pair{&page.cmdQDGain, 'G'}, std::pair{&page.cmdQDOffset, 'O'},
                                         std::pair{&page.cmdQDStop(0), 'A'}, std::pair{&page.cmdQDStop(1), 'C'}}) {
      if (button->Enabled()) offered += letter;
    }
    return offered;
  }
  // 1 Gain, 2 Offset, 3 Accept, 4 Cancel.
  forms::CommandButton* ButtonOf(int b) {
    return b == 1 ? &page.cmdQDGain : b == 2 ? &page.cmdQDOffset : &page.cmdQDStop(b - 3);
  }
  std::string TypicalGain() {
    return program.tables().CalibWords.GetCalValue(program.tables().CurrentSCType, page.QDGainAddr);
  }
  std::string Instruction() { return main.lblInst(QuasiDiodePage::InstructionIndex).Caption(); }
  std::string ErrorShown() { return page.lblQDError.Visible() ? page.lblQDError.Caption() : ""; }
  // The words written at `address`, in order.
  Lines WordsWritten(int address) {
    Lines words;
    for (const auto& c : WordWrites(address)) words.push_back(c.substr(c.size() - 4));
    return words;
  }
  // Clicks the buttons in turn during the run, each once the live display shows a reading; the reading on display
  // and the error notice are kept at every click.
  void RunWithClicks(std::vector<forms::CommandButton*> buttons) {
    clicks_ = std::move(buttons);
    next_ = 0;
    for (Lines* kept : {&ReadingsAtClicks, &ErrorsAtClicks, &InstructionsAtClicks, &OfferedAtClicks}) kept->clear();
    if (!clicks_.empty()) armNextClick();
    ASSERT_TRUE(page.cmdQDReady.UserClick());
    EXPECT_EQ(next_, clicks_.size());
  }
  Lines ReadingsAtClicks;
  Lines ErrorsAtClicks;
  Lines InstructionsAtClicks;
  Lines OfferedAtClicks;
  // Gain, Offset or Accept offered as a display starts, while it still shows the reading from before the last write.
  int StaleReadingOffers = 0;

  // Ready once more after a run has ended, whichever way: the page runs as on a fresh page. Its display shows a
  // reading, the step's first click offers what a first step does and writes a first step's word, and Cancel folds
  // nothing.
  void RunAgainAsNew() {
    const bool gainRun = main.CurrentStepCode == QuasiDiodePage::GainStepCode;
    const int address = gainRun ? page.QDGainAddr : page.QDOffsetAddr;
    meter.DisplayText = "-2.0";
    const std::string typical = TypicalGain();
    const auto offset = static_cast<float>(static_cast<std::int16_t>(meter.Word(page.QDOffsetAddr)));
    Lines words = WordsWritten(address);
    RunWithClicks({gainRun ? &page.cmdQDGain : &page.cmdQDOffset, &page.cmdQDStop(1)});
    EXPECT_EQ(OfferedAtClicks, gainRun ? (Lines{"GC", "GOAC"}) : (Lines{"OC", "OAC"}));
    EXPECT_EQ(ErrorsAtClicks, (Lines{"", ""}));
    QDSecant secant;
    words.push_back(gainRun ? QDGainStep(0.0f, -2.0f, page.QDGainBase, true, secant).Word
                            : QDOffsetStep(offset, -2.0f, page.QDTargetValue, true, secant).Word.Word);
    EXPECT_EQ(WordsWritten(address), words);
    EXPECT_EQ(TypicalGain(), typical);
  }

 private:
  // Once the display that follows the last click has shown a reading of its own: a display that starts clears the
  // stop the click requested, and shows its first reading one interval later.
  void armNextClick() {
    When([this] { return program.range().ReadingActive && !program.range().StopRequested; },
         [this] {
           StaleReadingOffers += Offered().find_first_of("GOA") != std::string::npos ? 1 : 0;
           const std::int64_t started = platform.Now();
           When([this, started] { return Live() && platform.Now() >= started + kFirstReadingMs; }, [this] { click(); });
         });
  }
  void click() {
    ReadingsAtClicks.push_back(page.lblQDReading.Caption());
    ErrorsAtClicks.push_back(ErrorShown());
    InstructionsAtClicks.push_back(Instruction());
    OfferedAtClicks.push_back(Offered());
    forms::CommandButton* button = clicks_[next_++];
    if (next_ < clicks_.size()) armNextClick();
    EXPECT_TRUE(button->UserClick()) << button->Name();
  }
  static constexpr std::int64_t kFirstReadingMs = QuasiDiodePage::LiveReadingIntervalMs + 200;
  std::vector<forms::CommandButton*> clicks_;
  std::size_t next_ = 0;
};

class QuasiDiodeTest : public QuasiDiodeFixture {};

TEST_F(QuasiDiodeTest, GainAndOffsetStepsBySecant) {
  ConnectTC();
  StartQD(QuasiDiodePage::GainStepCode);
  EXPECT_TRUE(page.optTCType(1).Value());
  EXPECT_EQ(page.lblQDGain.Caption(), "6000");
  EXPECT_EQ(page.lblQDOffset.Caption(), "0010");
  EXPECT_EQ(Instruction(), kGroupTText);
  EXPECT_TRUE(page.cmdQDReady.HasFocus());
  EXPECT_FALSE(page.cmdQDGain.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  // A meter whose reading falls by one per 100 of the gain word below 26000 and by 0.003711 per step of the offset.
  meter.Display = [](const std::array<std::uint16_t, 256>& words) {
    const double r = (words[45] - 26000.0) / 100.0 - static_cast<std::int16_t>(words[44]) * 0.003711 + 0.5;
    return text::FormatPattern(r, "0.0");
  };
  CalibrationWords& model = program.tables().CalibWords;
  const std::string typicalBefore = model.GetCalValue(program.tables().CurrentSCType, 45);
  RunWithClicks({&page.cmdQDGain, &page.cmdQDGain, &page.cmdQDOffset, &page.cmdQDOffset, &page.cmdQDStop(0)});
  // Accept folds the gain word into the typical value: a tenth of the way.
  ASSERT_FALSE(WordsWritten(45).empty());
  const double typical = (9.0 * text::Val("&H" + typicalBefore) + text::Val("&H" + WordsWritten(45).back())) / 10.0;
  EXPECT_EQ(model.GetCalValue(program.tables().CurrentSCType, 45), text::HexDigits(text::RoundHalfEven(typical), 4));

  ASSERT_EQ(ReadingsAtClicks.size(), 5u);
  EXPECT_EQ(StaleReadingOffers, 0);
  // Offset and Accept once a gain word has been written, each with a reading taken with it.
  EXPECT_EQ(OfferedAtClicks, (Lines{"GC", "GOAC", "GOAC", "GOAC", "GOAC"}));
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = static_cast<float>(text::Val(ReadingsAtClicks[static_cast<std::size_t>(i)]));
  QDSecant secant;
  const WordCorrection gain1 = QDGainStep(0x6000, r[0], 28136.0f, true, secant);
  const WordCorrection gain2 = QDGainStep(static_cast<float>(gain1.Value), r[1], 28136.0f, false, secant);
  const QDOffsetCorrection offset1 = QDOffsetStep(0, r[2], 0.0f, true, secant);
  const QDOffsetCorrection offset2 = QDOffsetStep(static_cast<float>(offset1.Word.Value), r[3], 0.0f, false, secant);
  EXPECT_EQ(WordsWritten(45), (Lines{gain1.Word, gain2.Word}));
  EXPECT_EQ(WordsWritten(44), (Lines{"0000", offset1.Word.Word, offset2.Word.Word}));
  EXPECT_NEAR(text::Val(ReadingsAtClicks[4]), 0.0, 0.15);  // the secant has brought the reading to the target
  EXPECT_EQ(InstructionsAtClicks,
            (Lines{kGainFirstText, kAfterGainText, kAfterGainText, kAfterOffsetText, kAfterOffsetText}));

  Lines setup;
  for (const auto& c : calibrator.Commands) {
    if (c.starts_with("TSENS") || c.starts_with("TC_TYPE") || c.starts_with("OUT ")) setup.push_back(c);
  }
  EXPECT_EQ(setup, (Lines{"TSENS_TYPE TC", "TC_TYPE T", "OUT 0 CEL ; OPER ; *WAI", "OUT 0 V, 0 Hz ; STBY ; *WAI"}));
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(Instruction(), kStartOverText);
  EXPECT_EQ(page.lblQDPrevGain.Caption(), "");
  EXPECT_TRUE(page.cmdQDReady.Enabled());
  EXPECT_FALSE(page.cmdQDStop(1).Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// One run each: the first steps worked by hand, the limits and their notices, a reading without digits.
struct StepCase {
  const char* name;
  int stepCode;
  int group;
  const char* display;
  std::vector<int> clicks;  // 1 Gain, 2 Offset, 3 Accept, 4 Cancel
  Lines gainWrites;
  Lines offsetWrites;
  const char* errorAtEnd;
  const char* instructionAtEnd;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class QuasiDiodeStepTest : public QuasiDiodeFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(QuasiDiodeStepTest, WordsAndNotices) {
  const StepCase& c = GetParam();
  ConnectTC();
  meter.SetWord(44, 0x0000);
  meter.SetWord(28, 0x0000);
  meter.DisplayText = c.display;
  StartQD(c.stepCode);
  if (c.group == 0) {
    ASSERT_TRUE(page.optTCType(0).UserClick());
  }
  EXPECT_EQ(meter.Word(0x10), c.group == 0 ? 0x0041 : 0x0049);  // the range code of the group's Celsius range
  CalibrationWords& model = program.tables().CalibWords;
  const int gainAddr = c.group == 0 ? 29 : 45;
  const std::string typicalBefore = model.GetCalValue(program.tables().CurrentSCType, gainAddr);
  std::vector<forms::CommandButton*> buttons;
  for (int b : c.clicks) buttons.push_back(ButtonOf(b));
  RunWithClicks(buttons);
  ASSERT_EQ(InstructionsAtClicks.size(), c.clicks.size());
  EXPECT_EQ(WordsWritten(gainAddr), c.gainWrites);
  EXPECT_EQ(WordsWritten(gainAddr - 1), c.offsetWrites);
  EXPECT_EQ(ErrorsAtClicks.back(), c.errorAtEnd);
  EXPECT_EQ(InstructionsAtClicks.back(), c.instructionAtEnd);
  EXPECT_EQ(std::count(calibrator.Commands.begin(), calibrator.Commands.end(), c.group == 0 ? "TC_TYPE J" : "TC_TYPE T"),
            1);
  // Only Accept on the gain step folds the gain word into the typical value.
  const bool folds = c.stepCode == 30 && c.clicks.back() == 3;
  EXPECT_EQ(model.GetCalValue(program.tables().CurrentSCType, gainAddr) != typicalBefore, folds);
  EXPECT_EQ(ErrorShown(), "");  // hidden when the run ends
  RunAgainAsNew();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QuasiDiodeStepTest,
    ::testing::Values(
        // 106.5 x (-22.2) + 28432 = 26067.7; the offset word was zeroed first.
        StepCase{"FirstGainStepOfJKEN", 30, 0, " -22.2", {1, 3}, {"65D4"}, {"0000"}, "", kAfterGainText},
        // 0.5 / 0.003711 = 134.7; an offset-only run leaves the gain and does not zero the offset first.
        StepCase{"FirstOffsetStep", 31, 1, "0.5", {2, 3}, {}, {"0087"}, "", kOffsetOnlyText},
        StepCase{"OffsetStepOfJKEN", 31, 0, "0.5", {2, 3}, {}, {"0087"}, "", kOffsetOnlyText},
        StepCase{"ReadingBeyond25CountsAs25", 31, 1, "30.0", {2, 4}, {}, {"1A51"}, "Out of Range",
                 kOffsetOnlyText},
        StepCase{"OffsetHeldAt32767", 31, 1, "25.0", {2, 2, 2, 2, 2, 4}, {}, {"1A51", "34A1", "4EF2", "6943", "7FFF"},
                 "CALQDOF Overflow", kOffsetOnlyText},
        StepCase{"GainHeldAt65535", 30, 1, "400.0", {1, 4}, {"FFFF"}, {"0000"}, "CALQDGN Overflow",
                 kAfterGainText},
        // Until a first gain step is made, every round of the run starts from a zero offset word.
        StepCase{"ReadingWithoutDigits", 30, 1, "----", {1, 4}, {}, {"0000", "0000"}, "No Reading",
                 kGainFirstText}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Accept or Cancel clicked outside the live display, from Ready on: while the calibrator's output comes on, a word is
// written or the run's standby goes out. Cancel ends the run there as from inside the display: nothing more is
// written or read, and the output goes to standby. Gain, Offset and Accept take the reading on display, so they are
// greyed there: Accept never keeps (nor learns from) a word no reading has shown. Once the standby goes out nothing
// is offered. Then Ready runs the page again as on a fresh page.
enum class Moment { OutputComesOn, WordWritten, StandbyGoesOut };

struct OutsideClickCase {
  const char* name;
  int stepCode;
  std::vector<int> clicksInDisplay;  // before: 1 Gain, 2 Offset, 3 Accept
  Moment moment;
  int writtenAddress;  // WordWritten: clicked once this word has been written `writes` times
  std::size_t writes;
  int button;  // 3 Accept, 4 Cancel
  Lines gainWrites;
  Lines offsetWrites;
  bool folds;  // the run learns from its gain word
};

void PrintTo(const OutsideClickCase& c, std::ostream* os) { *os << c.name; }

class QuasiDiodeOutsideClickTest : public QuasiDiodeFixture, public ::testing::WithParamInterface<OutsideClickCase> {
 protected:
  bool AtMoment(const OutsideClickCase& c) {
    if (program.range().ReadingActive) return false;
    switch (c.moment) {
      case Moment::OutputComesOn:
        return calibrator.Operating && WordWrites(44).empty() && WordWrites(45).empty();
      case Moment::WordWritten:
        return WordWrites(c.writtenAddress).size() == c.writes;
      case Moment::StandbyGoesOut:
        return calibrator.Commands.size() > runMark_ && calibrator.Commands.back().find("STBY") != std::string::npos;
    }
    return false;
  }
  std::size_t runMark_ = 0;
};

TEST_P(QuasiDiodeOutsideClickTest, OnlyCancelIsTaken) {
  const OutsideClickCase& c = GetParam();
  ConnectTC();
  meter.DisplayText = "-2.0";
  StartQD(c.stepCode);
  const std::string typicalBefore = TypicalGain();
  const bool standby = c.moment == Moment::StandbyGoesOut;
  const bool taken = c.button == QuasiDiodePage::CancelButton && !standby;
  forms::CommandButton& button = *ButtonOf(c.button);
  runMark_ = calibrator.Commands.size();
  std::size_t meterMark = 0;
  int clicked = 0;
  bool runOver = false;
  When([&] { return AtMoment(c); },
       [&] {
         ++clicked;
         EXPECT_EQ(Offered(), standby ? "" : "C");
         meterMark = meter.Commands().size();
         EXPECT_EQ(button.UserClick(), taken);
         // A click lost leaves the display that follows to be ended as the operator would: by Cancel.
         When([&] { return runOver || Live(); }, [&] {
           if (!runOver) page.cmdQDStop(1).UserClick();
         });
       });
  std::vector<forms::CommandButton*> buttons;
  for (int b : c.clicksInDisplay) buttons.push_back(ButtonOf(b));
  RunWithClicks(buttons);
  runOver = true;
  ASSERT_EQ(clicked, 1);

  if (taken || standby) {
    const Lines commands = meter.Commands();
    EXPECT_EQ(Lines(commands.begin() + static_cast<std::ptrdiff_t>(meterMark), commands.end()), Lines{});
  }
  EXPECT_EQ(WordsWritten(45), c.gainWrites);
  EXPECT_EQ(WordsWritten(44), c.offsetWrites);
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V, 0 Hz ; STBY");
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(Instruction(), kStartOverText);
  EXPECT_TRUE(page.cmdQDReady.Enabled());
  EXPECT_EQ(Offered(), "");
  EXPECT_EQ(TypicalGain() != typicalBefore, c.folds);
  RunAgainAsNew();
}

// -2.0 on display: the first gain step writes 106.5 x (-2.0) + 28136 = 27923 (6D13), and so does the second from an
// unchanged reading; the first offset step -2.0 / 0.003711 = -538.9 from the zeroed word (FDE5), -522.9 from the
// meter's 0010 on the offset-only step (FDF5).
INSTANTIATE_TEST_SUITE_P(
    Clicks, QuasiDiodeOutsideClickTest,
    ::testing::Values(
        OutsideClickCase{"CancelWhileTheOutputComesOn", 30, {}, Moment::OutputComesOn, 0, 0, 4, {}, {}, false},
        OutsideClickCase{"CancelWhileTheOffsetIsZeroed", 30, {}, Moment::WordWritten, 44, 1, 4, {}, {"0000"}, false},
        OutsideClickCase{"CancelWhileAGainWordIsWritten", 30, {1}, Moment::WordWritten, 45, 1, 4, {"6D13"}, {"0000"},
                         false},
        OutsideClickCase{"AcceptWhileASecondGainWordIsWritten", 30, {1, 1}, Moment::WordWritten, 45, 2, 3,
                         {"6D13", "6D13"}, {"0000"}, false},
        OutsideClickCase{"AcceptWhileAnOffsetWordIsWritten", 30, {1, 2}, Moment::WordWritten, 44, 2, 3, {"6D13"},
                         {"0000", "FDE5"}, false},
        OutsideClickCase{"CancelWhileTheStandbyOfAnAcceptedRunGoesOut", 30, {1, 3}, Moment::StandbyGoesOut, 0, 0, 4,
                         {"6D13"}, {"0000"}, true},
        OutsideClickCase{"CancelOfAnOffsetRunWhileTheOutputComesOn", 31, {}, Moment::OutputComesOn, 0, 0, 4, {}, {},
                         false},
        OutsideClickCase{"CancelOfAnOffsetRunWhileItsWordIsWritten", 31, {2}, Moment::WordWritten, 44, 1, 4, {},
                         {"FDF5"}, false}),
    [](const ::testing::TestParamInfo<OutsideClickCase>& info) { return std::string(info.param.name); });

// The meter drops out as the run's step writes its word, for longer than a reading is waited for. No reading showed
// that the meter took the word: its label is left blank, also while the readings come back, and Accept is not offered
// until a step has read the words back; the "No Reading" notice goes as soon as a reading shows. The run is cancelled
// while the display waits on the silent meter, or once it is back. Then the next step reads the group's words from
// the meter before it computes from them, and the run goes on as on a fresh page.
struct DroppedWordCase {
  const char* name;
  int stepCode;
  bool cancelWhileSilent;  // else once the meter is back
};

void PrintTo(const DroppedWordCase& c, std::ostream* os) { *os << c.name; }

class QuasiDiodeDroppedWordTest : public QuasiDiodeFixture, public ::testing::WithParamInterface<DroppedWordCase> {};

TEST_P(QuasiDiodeDroppedWordTest, IsNotClaimedAndIsReadBeforeTheNextStep) {
  const DroppedWordCase& c = GetParam();
  ConnectTC();
  meter.DisplayText = "-2.0";
  StartQD(c.stepCode);
  const bool gainRun = c.stepCode == QuasiDiodePage::GainStepCode;
  const std::string write = gainRun ? "W12D" : "W12C";
  forms::Label& word = gainRun ? page.lblQDGain : page.lblQDOffset;
  forms::Label& other = gainRun ? page.lblQDOffset : page.lblQDGain;
  forms::CommandButton& step = gainRun ? page.cmdQDGain : page.cmdQDOffset;
  const std::string typical = TypicalGain();
  meter.DropsOutAt = [write](std::string_view command) { return command.starts_with(write); };
  meter.DropOutMs = 40000;

  When([&] { return step.Enabled(); }, [&] { step.UserClick(); });
  Lines whenBack;  // the word's label, the notice and the buttons offered while the readings come back
  if (c.cancelWhileSilent) {
    When([&] { return meter.DroppedOut() && program.range().ReadingActive; }, [&] { page.cmdQDStop(1).UserClick(); });
  } else {
    When([&] { return meter.BackFromDropOut(platform.Now()) && step.Enabled(); },
         [&] {
           whenBack = {word.Caption(), ErrorShown(), Offered()};
           page.cmdQDStop(1).UserClick();
         });
  }
  ASSERT_TRUE(page.cmdQDReady.UserClick());
  ASSERT_EQ(WordWrites(gainRun ? 45 : 44).size(), 1u);
  EXPECT_EQ(whenBack, c.cancelWhileSilent ? Lines{} : (Lines{"", "", gainRun ? "GOC" : "OC"}));
  EXPECT_EQ(word.Caption(), "");
  EXPECT_EQ(other.Caption(), gainRun ? "0000" : "6000");
  EXPECT_EQ(TypicalGain(), typical);

  platform.RunFor(meter.DropOutMs);
  ASSERT_TRUE(meter.BackFromDropOut(platform.Now()));
  const std::size_t mark = meter.Commands().size();
  RunAgainAsNew();
  const Lines commands = meter.Commands();
  const auto written = std::find_if(commands.begin() + static_cast<std::ptrdiff_t>(mark), commands.end(),
                                    [&](const std::string& command) { return command.starts_with(write); });
  ASSERT_NE(written, commands.end());
  EXPECT_EQ(*std::prev(written), "X22D");  // the group's two words, from CALQDGN down
}

INSTANTIATE_TEST_SUITE_P(
    DroppedWords, QuasiDiodeDroppedWordTest,
    ::testing::Values(DroppedWordCase{"GainWordCancelledOnceTheMeterIsBack", 30, false},
                      DroppedWordCase{"GainWordCancelledWhileTheMeterIsSilent", 30, true},
                      DroppedWordCase{"OffsetWordCancelledOnceTheMeterIsBack", 31, false},
                      DroppedWordCase{"OffsetWordCancelledWhileTheMeterIsSilent", 31, true}),
    [](const ::testing::TestParamInfo<DroppedWordCase>& info) { return std::string(info.param.name); });

TEST_F(QuasiDiodeTest, GroupsTargetAndDone) {
  ConnectTC();
  StartQD(QuasiDiodePage::OffsetStepCode);
  ASSERT_TRUE(page.optTCType(0).UserClick());
  EXPECT_EQ(page.lblQDGain.Caption(), "6100");
  EXPECT_EQ(page.lblQDOffset.Caption(), "0020");
  EXPECT_EQ(page.QDGainAddr, 29);

  forms::TextBox& target = page.txtQDTarget(1);
  target.setText("");
  ASSERT_TRUE(target.UserTypeText("1-2.37"));
  ASSERT_TRUE(target.UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(target.Text(), "-12.3");
  EXPECT_EQ(program.tables().Ini.GetIniValue("QuasiDiode", "QDTarget"), "-12.3");
  EXPECT_EQ(page.QDTargetValue, -12.3f);

  // Done on the offset-only step stays; on the gain step it moves on.
  ASSERT_TRUE(page.cmdQDDone.UserClick());
  EXPECT_TRUE(main.fraCalib(QuasiDiodePage::CalibPage).Visible());
  StartQD(QuasiDiodePage::GainStepCode);
  const int button = main.CurrentButton;
  ASSERT_TRUE(page.cmdQDDone.UserClick());
  EXPECT_EQ(main.CurrentButton, button + 1);
}

// With the built-in simulators the display repeats one reading around the step's target; Gain, Offset and Accept
// land inside the 400 ms waits of the display.
TEST_F(QuasiDiodeTest, SimulatedRun) {
  auto& nvm = program.meter().Simulator.SimulatedNvm;
  nvm[45] = 0x6000;
  nvm[44] = 0x0010;
  ConnectSimulated(kTCBoard);
  StartQD(QuasiDiodePage::GainStepCode);
  RunWithClicks({&page.cmdQDGain, &page.cmdQDOffset, &page.cmdQDStop(0)});
  ASSERT_FALSE(ReadingsAtClicks.empty());
  const float r = static_cast<float>(text::Val(ReadingsAtClicks[0]));
  EXPECT_LE(std::fabs(r), 0.8f);
  QDSecant secant;
  EXPECT_EQ(text::HexDigits(nvm[45], 4), QDGainStep(0x6000, r, 28136.0f, true, secant).Word);
  EXPECT_EQ(text::HexDigits(nvm[44], 4),
            QDOffsetStep(0, static_cast<float>(text::Val(ReadingsAtClicks[1])), 0.0f, true, secant).Word.Word);
  EXPECT_TRUE(page.cmdQDReady.Enabled());
}

TEST_F(QuasiDiodeTest, WordsThatDidNotComeBackOfferNoRun) {
  ConnectTC();
  StartQD(QuasiDiodePage::GainStepCode);
  meter.ScriptNextReply(meter.WordsHex(0x14, 4) + "\r");  // kept by the range write
  meter.ScriptNextReply("6000\r");                         // two words asked, one came
  ASSERT_TRUE(page.optTCType(0).UserClick());
  EXPECT_EQ(page.lblQDGain.Caption(), "");
  EXPECT_EQ(ErrorShown(), "Words Unreadable");
  EXPECT_FALSE(page.cmdQDReady.Enabled());
  // Choosing the group again reads them again.
  ASSERT_TRUE(page.optTCType(1).UserClick());
  EXPECT_EQ(page.lblQDGain.Caption(), "6000");
  EXPECT_TRUE(page.cmdQDReady.Enabled());
}

}  // namespace
}  // namespace tarvix
