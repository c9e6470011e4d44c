#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/MemorySerialPort.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualTimeSource.h"

namespace tarvix::testing {

// Thrown by EndProgram: the test catches it where the real program would have ended.
struct ProgramEnded {};

// A platform in virtual time for tests. Waits jump the clock to the earliest of their deadline, the next byte an
// emulator has scheduled and the next scripted operator action, and run that action there, nested inside the wait
// exactly as a click would be on the real screen.
class TestPlatform : public Platform, public VirtualClock {
 public:
  // `tickAtStart` lets a test put the wrapping tick anywhere (near its wrap, say).
  explicit TestPlatform(std::int32_t tickAtStart = 1000);
  ~TestPlatform() override;

  // Virtual time.
  std::int64_t Now() const override { return now_; }
  std::int64_t DoEventsStep = 1;         // how far one DoEvents moves the clock
  std::int64_t TimeLimit = 24 * 3600000;  // a test that runs longer than this has a program that never stops
  int DoEventsCalls = 0;                  // DoEvents and WaitForEvents calls, each counts once
  int EventPasses() const { return DoEventsCalls; }

  // Every DoEvents and WaitForEvents is a moment at which a click can land on the real screen. A sweep runs a request
  // once to count its event passes, then once per pass with an action run inside that pass (1 = the first pass after
  // this call), after what fell due there.
  void AtEventPass(int pass, std::function<void()> action);
  // Runs at the end of every event pass and whenever a message box shows: what the operator could see at that moment.
  std::function<void()> EveryPass;

  // Script of operator actions.
  void At(std::int64_t time, std::function<void()> action);
  void After(std::int64_t delayMs, std::function<void()> action);
  // Runs the clock and the script until nothing is left to do or `until` is reached.
  void RunFor(std::int64_t ms);
  bool ScriptPending() const { return !actions_.empty(); }

  void AddTimeSource(VirtualTimeSource& source);
  void RemoveTimeSource(VirtualTimeSource& source);

  // Message boxes: every one is recorded; answers come from the queue, OK when it is empty.
  struct RecordedMsgBox {
    std::string Text;
    MsgBoxIcon Icon;
    MsgBoxButtons Buttons;
    std::string Title;
    std::int64_t At;
  };
  std::vector<RecordedMsgBox> MessageBoxes;
  void AnswerNextMsgBox(MsgBoxResult result, std::function<void()> whileShown = {});

  // Modal forms: the next ShowModal runs this script with the form shown; the form must end hidden.
  void OnNextModal(std::function<void(forms::Form&)> script);
  int ModalsShown = 0;

  // The open-file dialog answers from this queue; Cancel when it is empty.
  void AnswerNextFileDialog(std::optional<std::string> path);

  RecordingPrinter Printer;
  int Beeps = 0;

  // Serial ports: each CreateSerialPort gives the program a handle on a new in-memory port that the platform keeps,
  // in creation order, so that a test can attach a device and inspect the traffic even after the program is gone.
  MemorySerialPort& Port(std::size_t i) { return *ports_.at(i); }
  std::size_t PortCount() const { return ports_.size(); }

  std::filesystem::path Directory;  // the program's directory: a fresh temporary folder, removed afterwards
  Version ProgramVersionValue{3, 0, 0};
  int EndProgramCalls = 0;

  // Platform
  std::int32_t Tick() override;
  void DoEvents() override;
  void WaitForEvents(std::int32_t maxMs, int fd = -1) override;
  MsgBoxResult MsgBox(std::string_view text, MsgBoxIcon icon, MsgBoxButtons buttons, std::string_view title) override;
  void ShowForm(forms::Form& form) override;
  void ShowModal(forms::Form& form) override;
  std::optional<std::string> OpenFileDialog() override;
  tarvix::Printer& DefaultPrinter() override { return Printer; }
  void Beep() override { ++Beeps; }
  std::unique_ptr<SerialPort> CreateSerialPort() override;
  std::string ProgramDirectory() override { return Directory.string(); }
  Version ProgramVersion() override { return ProgramVersionValue; }
  [[noreturn]] void EndProgram() override;
  // Fixed metrics: each character is Size x 10 twips wide, each line Size x 20 twips high (rounded).
  forms::Size MeasureText(const forms::Font& font, std::string_view text) override;

 private:
  struct Action {
    std::int64_t time;
    std::uint64_t order;
    std::function<void()> run;
  };
  struct MsgBoxAnswer {
    MsgBoxResult result;
    std::function<void()> whileShown;
  };
  std::optional<std::int64_t> nextEventAt() const;
  void advanceTo(std::int64_t time);
  void runDue();
  void runPassAction();

  std::int32_t tickAtStart_;
  std::int64_t now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Action> actions_;
  std::map<int, std::function<void()>> passActions_;
  std::vector<VirtualTimeSource*> sources_;
  std::deque<MsgBoxAnswer> msgBoxAnswers_;
  std::deque<std::function<void(forms::Form&)>> modalScripts_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<std::unique_ptr<MemorySerialPort>> ports_;
};

}  // namespace tarvix::testing
