#include "tests/program/LeavingPageSweep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "links/MeterLink.h"
#include "memtools/NvmInitPage.h"
#include "memtools/VerifyPage.h"
#include "platform/forms/ControlObserver.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/TextBox.h"
#include "tests/program/MeterWrites.h"

namespace tarvix {

namespace {

using testing::ProgramEnded;

constexpr int SetupPage = 1;
constexpr int EmptyPage = 0;
constexpr int LeavePasses = 24;  // the passes of a request a way off is taken in, evenly spread over all of them
constexpr std::string_view ScaleWrite = "W305";  // Quit puts the SCALE words (5..3) back on its way out

const char* NameOf(WayOff way) {
  switch (way) {
    case WayOff::ProcedureButton:
      return "ProcedureButton";
    case WayOff::Tab:
      return "Tab";
    case WayOff::Setup:
      return "Setup";
    case WayOff::Quit:
      return "Quit";
    case WayOff::PageCancel:
      return "PageCancel";
    case WayOff::PageDone:
      return "PageDone";
  }
  return "";
}

int ButtonOf(const frmTarvix& main, int code) {
  for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
    if (main.ButtonStepCode[static_cast<std::size_t>(k)] == code) return k;
  }
  return -1;
}

// A board tab other than the one showing and the meter's own (whose click reads the meter again).
int TabAwayFrom(const frmTarvix& main) {
  for (int tab = 4; tab >= 0; --tab) {
    if (tab != main.tabCalib.Tab() && tab != main.MeterTab) return tab;
  }
  return -1;
}

// What the operator saw when taking the way off, and what followed.
struct Leaving {
  bool taken = false;         // the way off was offered and clicked
  bool quit = false;          // the program ended
  std::size_t wordsMark = 0;  // meter commands up to the way off, or to the end of the write sequence it found running
  std::size_t calibratorMark = 0;  // calibrator commands up to the way off
  int chosenButton = -1;
  int chosenTab = -1;
  int shownPage = -1;  // the page showing when the way off was taken
  int leftButton = -1;  // the procedure button highlighted then
};

bool IsWordWrite(const std::string& command) { return !command.empty() && command[0] == 'W'; }
bool IsStandby(const std::string& command) {
  return command.starts_with("OUT ") && command.find("STBY") != std::string::npos;
}
bool IsScaleWrite(const std::string& command) { return command.starts_with(ScaleWrite); }

// Every value each meter word has held: before the page was opened, then through the writes up to `end`.
using WordHistory = std::vector<std::set<std::uint16_t>>;
WordHistory HistoryOf(const std::vector<std::uint16_t>& start, const std::vector<std::string>& commands,
                      std::size_t end) {
  WordHistory history(start.size());
  for (std::size_t a = 0; a < start.size(); ++a) history[a].insert(start[a]);
  for (std::size_t i = 0; i < end && i < commands.size(); ++i) {
    for (const auto& [address, value] : WordsWritten(commands[i])) {
      history[static_cast<std::size_t>(address)].insert(value);
    }
  }
  return history;
}

// A write that only gives words values they held before: the meter put back as it was, as a page's Cancel does.
bool PutsBack(const std::string& command, const WordHistory& history) {
  const auto words = WordsWritten(command);
  return !words.empty() && std::ranges::all_of(words, [&history](const auto& w) {
    return history[static_cast<std::size_t>(w.first)].contains(w.second);
  });
}

// From the way off at `mark` on, the calibrator gets nothing but the last standby (after its error queries),
// confirmed at the first "OPER?" (the emulator answers at once) and shown as "OUT?" reports it, whether the way off
// sent it or found the page's own going; then, on Quit, "LOCAL". What else it got, and a standby left unconfirmed.
std::vector<std::string> StrayCalibratorCommands(const std::vector<std::string>& sent, std::size_t mark, bool local) {
  static const std::vector<std::string> confirmation = {"OPER?", "OUT?"};
  std::vector<std::string> stray;
  std::size_t end = sent.size();
  if (local) {
    if (end > mark && sent[end - 1] == "LOCAL") {
      --end;
    } else {
      stray.emplace_back("no LOCAL at the end");
    }
  }
  const auto last =
      std::find_if(std::make_reverse_iterator(sent.begin() + static_cast<std::ptrdiff_t>(end)), sent.rend(), IsStandby);
  const bool found = last != sent.rend();
  const std::size_t standby = found ? static_cast<std::size_t>(last.base() - sent.begin()) - 1 : 0;
  std::size_t from = standby;  // the error queries that go before a standby sent outside a cancel
  while (found && from > mark && sent[from - 1] == "ERR?") --from;
  for (std::size_t i = mark; i < end; ++i) {
    const bool ofStandby = found && i >= from && i <= standby + confirmation.size() &&
                           (i <= standby || sent[i] == confirmation[i - standby - 1]);
    if (!ofStandby) stray.push_back(sent[i]);
  }
  if (found && standby + confirmation.size() >= mark && end < standby + 1 + confirmation.size()) {
    stray.push_back("unconfirmed: " + sent[standby]);
  }
  return stray;
}

int PageShown(frmTarvix& main) {
  for (int i = 0; i < frmTarvix::PageCount; ++i) {
    if (main.fraCalib(i).Visible()) return i;
  }
  return -1;
}

void TakeWayOff(WayOff way, SweptProcedure& procedure, Leaving& leaving) {
  auto& b = procedure.Instruments();
  leaving.shownPage = PageShown(b.main);
  leaving.leftButton = b.main.CurrentButton;
  auto& link = b.program.meter();
  leaving.wordsMark = b.meter.Commands().size();
  leaving.calibratorMark = b.calibrator.Commands.size();
  if (link.WriteSequenceRunning()) {
    // The words of a sequence already begun are completed: the meter is never left with half of them.
    auto ended = link.WriteSequenceEnded;
    link.WriteSequenceEnded = [&b, &leaving, ended] {
      leaving.wordsMark = b.meter.Commands().size();
      if (ended) ended();
    };
  }
  switch (way) {
    case WayOff::ProcedureButton:
      leaving.chosenButton = ButtonOf(b.main, NvmInitPage::StepCode);
      leaving.taken = leaving.chosenButton >= 0 && b.main.cmdCalib(leaving.chosenButton).UserClick();
      break;
    case WayOff::Tab:
      leaving.chosenTab = TabAwayFrom(b.main);
      b.main.tabCalib.UserSelectTab(leaving.chosenTab);
      leaving.taken = b.main.tabCalib.Tab() == leaving.chosenTab;
      break;
    case WayOff::Setup:
      leaving.taken = b.main.cmdSetup.UserClick();
      break;
    case WayOff::Quit:
      leaving.taken = true;
      b.main.cmdQuit.UserClick();
      break;
    case WayOff::PageCancel:
      leaving.taken = procedure.PageCancel()->UserClick();
      break;
    case WayOff::PageDone:
      // The page's own Done, one of the window's Done buttons.
      for (const auto& [index, done] : b.main.cmdDone) {
        if (done->Container() == &b.main.fraCalib(leaving.shownPage) && done->ReachableByUser()) {
          leaving.taken = done->UserClick();
          break;
        }
      }
      break;
  }
}

void ExpectChosenPageShown(WayOff way, frmTarvix& main, const Leaving& leaving) {
  switch (way) {
    case WayOff::ProcedureButton:
      EXPECT_EQ(main.CurrentButton, leaving.chosenButton);
      EXPECT_TRUE(main.fraCalib(NvmInitPage::CalibPage).Visible());
      break;
    case WayOff::Tab:
      EXPECT_EQ(main.tabCalib.Tab(), leaving.chosenTab);
      EXPECT_TRUE(main.fraCalib(EmptyPage).Visible());
      EXPECT_TRUE(main.ProcButtonsEnabled);
      break;
    case WayOff::Setup:
      EXPECT_TRUE(main.fraCalib(SetupPage).Visible());
      break;
    case WayOff::Quit:
      FAIL() << "Quit did not end the program";
    case WayOff::PageCancel:
      EXPECT_TRUE(main.fraCalib(leaving.shownPage).Visible());
      break;
    case WayOff::PageDone:
      EXPECT_NE(main.CurrentButton, leaving.leftButton) << "the next procedure did not follow";
      break;
  }
}

// A way off the window offers leaves the request at once: the request is abandoned and its output in standby before
// the handler returns. The page the operator chose comes only once the request has returned, the window locked until
// then.
void ExpectRequestLeftAtOnce(WayOff way, SweptProcedure& procedure, const Leaving& leaving) {
  if (!leaving.taken || way == WayOff::Quit || way == WayOff::PageCancel) return;
  auto& b = procedure.Instruments();
  EXPECT_TRUE(b.program.flags().RequestAbandoned) << "the request was not abandoned";
  EXPECT_FALSE(b.calibrator.Operating) << "the output is live after the way off's handler";
  EXPECT_EQ(PageShown(b.main), leaving.shownPage) << "the way off ran inside the request's wait";
  EXPECT_FALSE(b.main.ProcButtonsEnabled) << "the window is offered before the request has returned";
}

}  // namespace

std::vector<LeavingCase> LeavingCasesOf(const char* page, std::function<std::unique_ptr<SweptProcedure>()> make,
                                        bool pageCancel) {
  std::vector<LeavingCase> cases;
  for (WayOff way : {WayOff::ProcedureButton, WayOff::Tab, WayOff::Setup, WayOff::Quit}) {
    cases.push_back({page, make, way});
  }
  if (pageCancel) {
    cases.push_back({page, make, WayOff::PageCancel});
    cases.push_back({page, make, WayOff::Quit, true});
    cases.push_back({page, make, WayOff::ProcedureButton, true});
  }
  return cases;
}

void PrintTo(const LeavingCase& c, std::ostream* os) {
  *os << c.page << (c.afterPageCancel ? " PageCancel then " : " ") << NameOf(c.way);
}

std::string LeavingCaseName(const ::testing::TestParamInfo<LeavingCase>& info) {
  return std::string(info.param.page) + (info.param.afterPageCancel ? "PageCancelThen" : "") + NameOf(info.param.way);
}

int LeavingPageSweep::CountPasses() {
  const auto procedure = GetParam().make();
  auto& b = procedure->Instruments();
  procedure->Start();
  const int before = b.platform.EventPasses();
  try {
    procedure->Run();
  } catch (const ProgramEnded&) {
    // a run the instruments could not complete, ended by the operator's Quit
  }
  return b.platform.EventPasses() - before;
}

int LeavingPageSweep::CancelInPass(int pass, std::vector<std::uint16_t>& words) {
  const auto procedure = GetParam().make();
  auto& b = procedure->Instruments();
  procedure->Start();
  int windDown = 0;
  b.platform.AtEventPass(pass, [&] {
    if (!procedure->PageCancel()->UserClick()) return;
    // The wind-down ends when the handler the Cancel landed in has returned; the operator's later clicks are not
    // part of it.
    const int cancelledIn = b.platform.EventPasses();
    b.main.Form().AfterEvents([&b, &words, &windDown, cancelledIn] {
      windDown = b.platform.EventPasses() - cancelledIn;
      words = MeterWords(b.meter);
    });
  });
  try {
    procedure->Run();
  } catch (const ProgramEnded&) {
    // a run the instruments could not complete, ended by the operator's Quit
  }
  return windDown;
}

void LeavingPageSweep::LeaveInPass(int pass, const SecondClick* then) {
  const WayOff way = GetParam().way;
  SCOPED_TRACE(std::string(GetParam().page) + (then ? " PageCancel in pass " + std::to_string(pass) + ", then " : " ") +
               NameOf(way) + " in pass " + std::to_string(then ? then->pass : pass));
  const auto procedure = GetParam().make();
  auto& b = procedure->Instruments();
  const std::vector<std::uint16_t> start = MeterWords(b.meter);
  procedure->Start();
  Leaving leaving;
  b.platform.AtEventPass(pass, [&] {
    const auto leave = [&] {
      TakeWayOff(way, *procedure, leaving);
      ExpectRequestLeftAtOnce(way, *procedure, leaving);
    };
    if (!then) {
      leave();
    } else if (procedure->PageCancel()->UserClick()) {
      b.platform.AtEventPass(then->pass, leave);
    }
  });
  try {
    procedure->Run();
  } catch (const ProgramEnded&) {
    leaving.quit = true;
  }
  if (!leaving.taken) return;  // locked: the request ran on as it would have

  EXPECT_FALSE(b.calibrator.Operating) << "the output is live after the way off";
  std::string lastOutput;
  for (const auto& c : b.calibrator.Commands) {
    if (c.starts_with("OUT ")) lastOutput = c;
  }
  EXPECT_TRUE(lastOutput.empty() || lastOutput.find("STBY") != std::string::npos) << lastOutput;
  if (way != WayOff::PageCancel) {
    EXPECT_EQ(StrayCalibratorCommands(b.calibrator.Commands, leaving.calibratorMark,
                                      leaving.quit && b.program.tables().Comms.AutomaticMode),
              std::vector<std::string>());
  }

  const auto commands = b.meter.Commands();
  const WordHistory history = HistoryOf(start, commands, leaving.wordsMark);
  for (std::size_t i = leaving.wordsMark; i < commands.size(); ++i) {
    const bool allowed = (leaving.quit && IsScaleWrite(commands[i])) ||
                         ((way == WayOff::PageCancel || then) && PutsBack(commands[i], history));
    EXPECT_FALSE(IsWordWrite(commands[i]) && !allowed)
        << "written after the way off: " << commands[i];
  }
  if (!b.program.tables().Comms.AutomaticMode) {
    // Without a calibrator the operator, once asked for an input, is last told to remove it.
    std::string lastPrompt;
    for (const auto& box : b.platform.MessageBoxes) {
      if (box.Title == "Apply Input Signal" || box.Title == "Remove Input") lastPrompt = box.Title;
    }
    EXPECT_TRUE(lastPrompt.empty() || lastPrompt == "Remove Input") << lastPrompt;
  }
  // Both instruments obey and answer: every standby is confirmed, so the operator is never told to switch the
  // output off by hand.
  for (const auto& box : b.platform.MessageBoxes) EXPECT_NE(box.Title, "Calibrator Output") << box.Text;
  if (then) {
    // The wind-down put the meter back as it does alone: Quit or the new page only waited for it.
    std::vector<std::uint16_t> expected = then->wordsAfterCancel;
    if (leaving.quit) {
      for (const auto& [address, value] : WordsWritten(std::string(ScaleWrite) + MeterLink::ScaleWords(1))) {
        expected[static_cast<std::size_t>(address)] = value;
      }
    }
    EXPECT_EQ(MeterWords(b.meter), expected);
  }
  if (leaving.quit) return;

  // The way off's standby is confirmed, so the operator sees SAFE (or no output at all, when the request had not yet
  // set one).
  const std::string flag = b.main.lblFlag.Caption();
  EXPECT_TRUE(flag == "SAFE" || flag.empty()) << flag << " " << b.main.lblOutput.Caption();
  ExpectChosenPageShown(way, b.main, leaving);
}

TEST_P(LeavingPageSweep, EveryWaitOfTheRequest) {
  const int passes = CountPasses();
  ASSERT_GT(passes, 0);
  const int stride = std::max(1, passes / LeavePasses);
  for (int pass = 1; pass <= passes; pass += stride) {
    if (!GetParam().afterPageCancel) {
      LeaveInPass(pass);
      continue;
    }
    SecondClick then{0, {}};
    const int windDown = CancelInPass(pass, then.wordsAfterCancel);
    for (then.pass = 1; then.pass <= windDown; ++then.pass) LeaveInPass(pass, &then);
  }
}

namespace {

// What the operator could operate on the page showing: every control on it within reach, but frames and drawings.
std::vector<forms::Control*> OfferedOnPage(frmTarvix& main) {
  std::vector<forms::Control*> offered;
  const int page = PageShown(main);
  if (page < 0) return offered;
  for (const auto& control : main.Form().Controls()) {
    const auto kind = control->Kind();
    if (kind == forms::ControlKind::Frame || kind == forms::ControlKind::Shape || kind == forms::ControlKind::Line) {
      continue;
    }
    bool onPage = false;
    for (const forms::Control* c = control->Container(); c != nullptr && !onPage; c = c->Container()) {
      onPage = c == &main.fraCalib(page);
    }
    if (onPage && control->ReachableByUser()) offered.push_back(control.get());
  }
  return offered;
}

// The operator's use of a control: a click; on a text box a digit typed and Enter, on a grid a click on its last row.
void Operate(forms::Control& control) {
  switch (control.Kind()) {
    case forms::ControlKind::TextBox: {
      auto& box = static_cast<forms::TextBox&>(control);
      box.UserClick();
      box.UserTypeText("1");
      box.UserType(forms::TextBox::KeyEnter);
      return;
    }
    case forms::ControlKind::FlexGrid: {
      auto& grid = static_cast<forms::FlexGrid&>(control);
      grid.UserClickCell(grid.Rows() - 1, 1);
      return;
    }
    default:
      control.UserClick();
  }
}

const char* NameOf(ThenInside then) {
  switch (then) {
    case ThenInside::Nothing:
      return "";
    case ThenInside::Quit:
      return "ThenQuit";
    case ThenInside::OtherButton:
      return "ThenOtherButton";
  }
  return "";
}

// The pages shown, one after the other, while it watches the window.
class PagesShown : public forms::ControlObserver {
 public:
  explicit PagesShown(frmTarvix& main) : main_(main) { main.Form().setObserver(this); }
  ~PagesShown() override { main_.Form().setObserver(nullptr); }
  PagesShown(const PagesShown&) = delete;
  PagesShown& operator=(const PagesShown&) = delete;
  void ControlChanged(forms::Control& control, forms::Property what) override {
    if (what == forms::Property::Visible && control.Visible() && control.Name() == main_.fraCalib.Name()) {
      pages.push_back(control.Index());
    }
  }
  void FormChanged(forms::Form&) override {}
  std::vector<int> pages;

 private:
  frmTarvix& main_;
};

// A run of the page's own that the way off failed to stop would go on for good.
constexpr std::int64_t kLeavingLimitMs = 600000;

}  // namespace

void LeaveOutputUnconfirmed(testing::ProgramWithInstruments& bench) {
  auto& link = bench.program.calibrator();
  bench.calibrator.Silent = true;
  link.ApplyInputSignal("1 V");
  link.StandbyCalibrator();
  bench.calibrator.Silent = false;
}

std::vector<OutputUnknownCase> OutputUnknownCasesOf(const char* page,
                                                    std::function<std::unique_ptr<SweptProcedure>()> make,
                                                    std::initializer_list<WayOff> ways) {
  std::vector<OutputUnknownCase> cases;
  for (WayOff way : ways) {
    cases.push_back({page, make,
                     [](SweptProcedure& procedure) {
                       procedure.Start();
                       LeaveOutputUnconfirmed(procedure.Instruments());
                     },
                     way});
  }
  return cases;
}

void PrintTo(const OutputUnknownCase& c, std::ostream* os) {
  *os << c.page << " " << NameOf(c.way) << NameOf(c.then);
}

std::string OutputUnknownCaseName(const ::testing::TestParamInfo<OutputUnknownCase>& info) {
  return std::string(info.param.page) + NameOf(info.param.way) + NameOf(info.param.then);
}

namespace {

// What followed the way off: the calibrator's and the meter's commands from the click on.
struct AfterLeaving {
  std::vector<std::string> calibrator;
  std::vector<std::string> meter;
};

// The way off the case takes, on a page opened afresh; with `operate`, every control the page offered is operated
// inside the way off's standby.
void LeaveWithOutputUnknown(const OutputUnknownCase& c, bool operate, AfterLeaving& after) {
  const auto procedure = c.make();
  auto& b = procedure->Instruments();
  c.open(*procedure);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_FALSE(b.program.calibrator().CalOutputSafe) << "the output is known to be off";
  const std::vector<forms::Control*> offered = OfferedOnPage(b.main);
  ASSERT_FALSE(offered.empty());
  const std::size_t boxesBefore = b.platform.MessageBoxes.size();
  const int otherButton = ButtonOf(b.main, VerifyPage::StepCode);
  b.platform.TimeLimit = b.platform.Now() + kLeavingLimitMs;

  Leaving leaving;
  const PagesShown shown(b.main);
  bool inStandby = false;
  b.platform.AtEventPass(1, [&] {
    inStandby = !b.program.calibrator().CalOutputSafe;
    if (operate) {
      for (forms::Control* control : offered) Operate(*control);
    }
    if (c.then == ThenInside::Quit) b.main.cmdQuit.UserClick();
    if (c.then == ThenInside::OtherButton) b.main.cmdCalib_Click(otherButton);
  });
  try {
    TakeWayOff(c.way, *procedure, leaving);
  } catch (const ProgramEnded&) {
    leaving.taken = true;  // Quit ended the program inside the way off's handler
    leaving.quit = true;
  } catch (const std::runtime_error& e) {
    std::string sent;
    for (std::size_t i = leaving.calibratorMark; i < b.calibrator.Commands.size(); ++i) {
      sent += "\n  " + b.calibrator.Commands[i];
    }
    FAIL() << e.what() << "; the calibrator got after the way off:" << sent;
  }
  ASSERT_TRUE(leaving.taken) << "the way off was not offered";
  EXPECT_TRUE(inStandby) << "the page was not operated inside the way off's standby";
  EXPECT_EQ(leaving.quit, c.then == ThenInside::Quit);

  const auto& sent = b.calibrator.Commands;
  after.calibrator.assign(sent.begin() + static_cast<std::ptrdiff_t>(leaving.calibratorMark), sent.end());
  const auto commands = b.meter.Commands();
  after.meter.assign(commands.begin() + static_cast<std::ptrdiff_t>(leaving.wordsMark), commands.end());
  EXPECT_TRUE(std::ranges::any_of(after.calibrator, IsStandby)) << "the way off sent no standby";
  EXPECT_FALSE(b.calibrator.Operating) << "the output is live after the way off";
  EXPECT_EQ(StrayCalibratorCommands(sent, leaving.calibratorMark, leaving.quit), std::vector<std::string>());
  // The next procedure a Done moves on to, or the other button's, may set the meter up for itself.
  if (c.way != WayOff::PageDone && c.then != ThenInside::OtherButton) {
    for (const auto& command : after.meter) {
      EXPECT_FALSE(IsWordWrite(command) && !(leaving.quit && IsScaleWrite(command)))
          << "written after the way off: " << command;
    }
  }
  for (std::size_t i = boxesBefore; i < b.platform.MessageBoxes.size(); ++i) {
    EXPECT_NE(b.platform.MessageBoxes[i].Title, "Calibrator Output") << b.platform.MessageBoxes[i].Text;
  }
  if (leaving.quit) {
    EXPECT_EQ(b.meter.WordsHex(5, 3), MeterLink::ScaleWords(1));
    return;
  }

  EXPECT_FALSE(b.program.flags().RequestAbandoned);
  EXPECT_EQ(b.main.lblFlag.Caption(), "SAFE");
  const int page = PageShown(b.main);
  ASSERT_GE(page, 0);
  EXPECT_TRUE(b.main.fraCalib(page).Enabled()) << "the page that followed is locked";
  if (c.then == ThenInside::OtherButton) {
    // The later choice replaces the first, which never starts.
    EXPECT_EQ(b.main.CurrentButton, otherButton);
    EXPECT_EQ(shown.pages, std::vector<int>{VerifyPage::CalibPage});
    // The later button locked the page left again inside the way off's lock: the page is given back all the same,
    // and the operator can go back to it and use it.
    EXPECT_TRUE(b.main.fraCalib(leaving.shownPage).Enabled()) << "the page left stays locked";
    ASSERT_TRUE(b.main.cmdCalib(leaving.leftButton).UserClick()) << "the page left's button is not offered";
    EXPECT_EQ(PageShown(b.main), leaving.shownPage);
    EXPECT_FALSE(OfferedOnPage(b.main).empty()) << "nothing on the page left takes a click";
    return;
  }
  ExpectChosenPageShown(c.way, b.main, leaving);
}

}  // namespace

// The page's controls change nothing: the way off goes on exactly as it does alone.
TEST_P(LeavingWithOutputUnknown, NothingOfThePageActsInsideTheWayOffsStandby) {
  AfterLeaving alone;
  {
    SCOPED_TRACE("the way off alone");
    LeaveWithOutputUnknown(GetParam(), false, alone);
  }
  if (HasFatalFailure()) return;
  AfterLeaving operated;
  LeaveWithOutputUnknown(GetParam(), true, operated);
  if (HasFatalFailure()) return;
  EXPECT_EQ(operated.calibrator, alone.calibrator);
  EXPECT_EQ(operated.meter, alone.meter);
}

}  // namespace tarvix
