/*
 * Runs the program under test in virtual time. Each wait or event pass moves the clock to the
 * earliest pending scripted action, time-source event or port event, and runs what fell due there,
 * nested inside the program's own wait. Message boxes, file dialogs and modal forms take their
 * answers from queues the test fills beforehand. Serial ports are in-memory lines kept by the
 * platform, while the program holds only handles to them. Each instance works in a fresh temporary
 * folder that its destructor removes.
 */
#include "tests/support/TestPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/Text.h"
#include "platform/forms/Form.h"

namespace tarvix::testing {

namespace {

// The program owns its ports; the platform keeps the lines behind them.
class PortHandle : public SerialPort {
 public:
  // Forwards every call to a line owned by the platform, so closing or destroying the handle
  // leaves the line and its traffic for the test.
  explicit PortHandle(MemorySerialPort& line) : line_(line) {}
  ~PortHandle() override { line_.Close(); }
  PortError Open(int port, std::string_view settings) override { return line_.Open(port, settings); }
  void Close() override { line_.Close(); }
  bool PortOpen() const override { return line_.PortOpen(); }
  int InBufferCount() override { return line_.InBufferCount(); }
  std::string Input() override { return line_.Input(); }
  void Output(std::string_view data) override { line_.Output(data); }
  void SetRTSEnable(bool on) override { line_.SetRTSEnable(on); }
  void SetDTREnable(bool on) override { line_.SetDTREnable(on); }
  int Descriptor() const override { return line_.Descriptor(); }
  std::string LastError() const override { return line_.LastError(); }
  int LastErrorNumber() const override { return line_.LastErrorNumber(); }

 private:
  MemorySerialPort& line_;
};

// Uses a random name under the temporary directory. create_directory fails on a name already
// taken, and after 102 failed attempts the function throws rather than loop.
std::filesystem::path makeTempDirectory() {
  std::random_device rd;
  for (int attempt = 0;; ++attempt) {
    auto dir = std::filesystem::temp_directory_path() / ("tarvix-test-" + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) return dir;
    if (attempt > 100) throw std::runtime_error("cannot create a temporary folder");
  }
}

}  // namespace

TestPlatform::TestPlatform(std::int32_t tickAtStart) : Directory(makeTempDirectory()), tickAtStart_(tickAtStart) {}

TestPlatform::~TestPlatform() {
  std::error_code ec;
  std::filesystem::remove_all(Directory, ec);
}

// Sums in unsigned 32-bit arithmetic and casts back, so the tick wraps like the real one: a start
// of 0x7FFFFFF0 plus 32 ms gives a negative tick.
std::int32_t TestPlatform::Tick() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(tickAtStart_) + static_cast<std::uint32_t>(now_));
}

// The sequence number makes actions due at the same time run in the order they were scheduled.
void TestPlatform::At(std::int64_t time, std::function<void()> action) {
  actions_.push_back({time, nextOrder_++, std::move(action)});
}

void TestPlatform::After(std::int64_t delayMs, std::function<void()> action) { At(now_ + delayMs, std::move(action)); }

// Keys are absolute pass counts, so pass 1 is the next event pass; scheduling the same pass again
// replaces the earlier action.
void TestPlatform::AtEventPass(int pass, std::function<void()> action) {
  passActions_[DoEventsCalls + pass] = std::move(action);
}

// The action is moved out and erased before it runs, so it may schedule further pass actions of
// its own.
void TestPlatform::runPassAction() {
  auto it = passActions_.find(DoEventsCalls);
  if (it != passActions_.end()) {
    auto run = std::move(it->second);
    passActions_.erase(it);
    run();
  }
  if (EveryPass) EveryPass();
}

void TestPlatform::AddTimeSource(VirtualTimeSource& source) { sources_.push_back(&source); }

void TestPlatform::RemoveTimeSource(VirtualTimeSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

std::optional<std::int64_t> TestPlatform::nextEventAt() const {
  std::optional<std::int64_t> next;
  auto consider = [&](std::int64_t t) {
    if (!next || t < *next) next = t;
  };
  for (const auto& a : actions_) consider(a.time);
  for (const auto* s : sources_) {
    if (auto t = s->NextEventAt()) consider(*t);
  }
  for (const auto& p : ports_) {
    if (auto t = p->NextEventAt()) consider(*t);
  }
  return next;
}

// The clock never goes back. The limit turns a program that waits forever into an exception
// instead of a hung test.
void TestPlatform::advanceTo(std::int64_t time) {
  if (time > now_) now_ = time;
  if (now_ > TimeLimit) throw std::runtime_error("virtual time limit passed: the program under test never stopped");
}

// Runs the sources and then the actions due now, earliest first. An action may start waits of its own, which move
// the clock on; what falls due meanwhile runs inside those waits.
void TestPlatform::runDue() {
  // Iterates a copy, since running a source may add or remove sources.
  for (auto* s : std::vector<VirtualTimeSource*>(sources_)) s->RunUntil(now_);
  for (auto& p : ports_) p->RunUntil(now_);
  while (true) {
    auto due = std::min_element(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) {
      return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    // The earliest action is sought afresh each round, because the one just run may have scheduled
    // others.
    if (due == actions_.end() || due->time > now_) return;
    auto run = std::move(due->run);
    actions_.erase(due);
    run();
  }
}

void TestPlatform::DoEvents() {
  ++DoEventsCalls;
  advanceTo(now_ + DoEventsStep);
  runDue();
  runPassAction();
}

void TestPlatform::WaitForEvents(std::int32_t maxMs, int /*fd*/) {
  ++DoEventsCalls;
  std::int64_t target = now_ + std::max<std::int32_t>(0, maxMs);
  // Takes the earlier of the deadline and the next event, never before now_. At now 100 with maxMs
  // 50 and an event at 120, the clock goes to 120, not 150.
  if (auto next = nextEventAt(); next && *next < target) target = std::max(*next, now_);
  advanceTo(target);
  runDue();
  runPassAction();
}

void TestPlatform::RunFor(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  while (now_ < end) {
    auto next = nextEventAt();
    advanceTo(next && *next < end ? std::max(*next, now_) : end);
    runDue();
  }
}

void TestPlatform::AnswerNextMsgBox(MsgBoxResult result, std::function<void()> whileShown) {
  msgBoxAnswers_.push_back({result, std::move(whileShown)});
}

// The box is recorded first, then EveryPass sees it. whileShown runs while the box is up, before
// the program gets the answer.
MsgBoxResult TestPlatform::MsgBox(std::string_view text, MsgBoxIcon icon, MsgBoxButtons buttons,
                                  std::string_view title) {
  MessageBoxes.push_back({std::string(text), icon, buttons, std::string(title), now_});
  if (EveryPass) EveryPass();
  if (msgBoxAnswers_.empty()) return MsgBoxResult::OK;
  MsgBoxAnswer answer = std::move(msgBoxAnswers_.front());
  msgBoxAnswers_.pop_front();
  if (answer.whileShown) answer.whileShown();
  return answer.result;
}

void TestPlatform::ShowForm(forms::Form& form) { form.setVisible(true); }

void TestPlatform::OnNextModal(std::function<void(forms::Form&)> script) { modalScripts_.push_back(std::move(script)); }

void TestPlatform::ShowModal(forms::Form& form) {
  ++ModalsShown;
  form.setVisible(true);
  if (modalScripts_.empty()) throw std::logic_error("a modal form was shown but the test has no script for it");
  auto script = std::move(modalScripts_.front());
  modalScripts_.pop_front();
  script(form);
  // The script may leave the closing to actions scheduled for later.
  while (form.Visible()) {
    // Each wait runs to the next event, whose actions may hide the form; with nothing left
    // pending, the loop could never end.
    auto next = nextEventAt();
    if (!next) throw std::logic_error("a modal form stayed open and nothing is left to close it");
    WaitForEvents(static_cast<std::int32_t>(std::max<std::int64_t>(0, *next - now_)));
  }
}

void TestPlatform::AnswerNextFileDialog(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }

std::optional<std::string> TestPlatform::OpenFileDialog() {
  if (fileAnswers_.empty()) return std::nullopt;
  auto answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

std::unique_ptr<SerialPort> TestPlatform::CreateSerialPort() {
  ports_.push_back(std::make_unique<MemorySerialPort>(*this));
  return std::make_unique<PortHandle>(*ports_.back());
}

void TestPlatform::EndProgram() {
  ++EndProgramCalls;
  throw ProgramEnded{};
}

// Lines split at CR LF only. For example, "ab" CR LF "cde" at Size 10 is 3 x 10 x 10 = 300 twips
// wide and 2 x 10 x 20 = 400 high.
forms::Size TestPlatform::MeasureText(const forms::Font& font, std::string_view text) {
  std::size_t longest = 0, lines = 1, start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2, ++lines) {
    longest = std::max(longest, text::CharacterCount(text.substr(start, end - start)));
  }
  longest = std::max(longest, text::CharacterCount(text.substr(start)));
  return {static_cast<forms::Twips>(std::lround(static_cast<double>(longest) * font.Size * 10)),
          static_cast<forms::Twips>(std::lround(static_cast<double>(lines) * font.Size * 20))};
}

}  // namespace tarvix::testing
