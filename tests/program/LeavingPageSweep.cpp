#include "tests/program/LeavingPageSweep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "links/MeterLink.h"
#include "memtools/NvmInitPage.h"
#include "platform/Text.h"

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
};

bool IsWordWrite(const std::string& command) { return !command.empty() && command[0] == 'W'; }
bool IsStandby(const std::string& command) {
  return command.starts_with("OUT ") && command.find("STBY") != std::string::npos;
}
bool IsScaleWrite(const std::string& command) { return command.starts_with(ScaleWrite); }

// A run of words: "W", their count, the top address, the words from the top down. Other writes give nothing.
std::vector<std::pair<int, std::uint16_t>> WordsWritten(const std::string& command) {
  std::vector<std::pair<int, std::uint16_t>> words;
  const auto count = command.size() >= 4 ? text::ParseHex(command.substr(1, 1)) : std::nullopt;
  const auto top = command.size() >= 4 ? text::ParseHex(command.substr(2, 2)) : std::nullopt;
  if (!IsWordWrite(command) || !count || !top || *count > *top + 1 || command.size() < 4 + *count * 4) return {};
  for (std::uint32_t k = 0; k < *count; ++k) {
    const auto word = text::ParseHex(command.substr(4 + k * 4, 4));
    if (!word) return {};
    words.emplace_back(static_cast<int>(*top - k), static_cast<std::uint16_t>(*word));
  }
  return words;
}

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

std::vector<std::uint16_t> MeterWords(const testing::MeterEmulator& meter) {
  std::vector<std::uint16_t> words;
  for (int a = 0; a < 256; ++a) words.push_back(meter.Word(a));
  return words;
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
  switch (way) {
    case WayOff::ProcedureButton:
      EXPECT_EQ(b.main.CurrentButton, leaving.chosenButton);
      EXPECT_TRUE(b.main.fraCalib(NvmInitPage::CalibPage).Visible());
      break;
    case WayOff::Tab:
      EXPECT_EQ(b.main.tabCalib.Tab(), leaving.chosenTab);
      EXPECT_TRUE(b.main.fraCalib(EmptyPage).Visible());
      EXPECT_TRUE(b.main.ProcButtonsEnabled);
      break;
    case WayOff::Setup:
      EXPECT_TRUE(b.main.fraCalib(SetupPage).Visible());
      break;
    case WayOff::Quit:
      FAIL() << "Quit did not end the program";
    case WayOff::PageCancel:
      EXPECT_TRUE(b.main.fraCalib(leaving.shownPage).Visible());
      break;
  }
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

}  // namespace tarvix
