#include "qt/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/serial/TermiosSerialPort.h"
#include "qt/QtConvert.h"

namespace tarvix::qt {

// Holds the descriptor's notifier for the length of one wait; its activation is the event that ends the wait.
class QtPlatform::InputWatch {
 public:
  InputWatch(std::map<int, Watch>& watches, int fd) : watches_(watches), fd_(fd) {
    if (fd_ < 0) return;
    Watch& w = watches_[fd_];
    if (!w.notifier) w.notifier = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    ++w.waits;
  }
  ~InputWatch() {
    if (fd_ < 0) return;
    if (auto it = watches_.find(fd_); it != watches_.end() && --it->second.waits == 0) watches_.erase(it);
  }
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

 private:
  std::map<int, Watch>& watches_;
  int fd_;
};

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() = default;

std::int32_t QtPlatform::Tick() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void QtPlatform::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Blocks in the event loop until something happens: a window event, the deadline timer or input on fd. Handlers
// run inside; one of them may start a wait of its own, which nests here.
void QtPlatform::WaitForEvents(std::int32_t maxMs, int fd) {
  if (maxMs <= 0) {
    DoEvents();
    return;
  }
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  deadline.start(maxMs);
  InputWatch input(watches_, fd);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

MsgBoxResult QtPlatform::MsgBox(std::string_view text, MsgBoxIcon icon, MsgBoxButtons buttons,
                                std::string_view title) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case MsgBoxIcon::Critical:
      qicon = QMessageBox::Critical;
      break;
    case MsgBoxIcon::Exclamation:
      qicon = QMessageBox::Warning;
      break;
    case MsgBoxIcon::Information:
      qicon = QMessageBox::Information;
      break;
    case MsgBoxIcon::None:
      break;
  }
  const auto standard = buttons == MsgBoxButtons::OKCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  // Not the active window: right after a dialog closes there is none, and the box would stand anywhere.
  QMessageBox box(qicon, toQString(title), toQString(text), standard, mainWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(buttons == MsgBoxButtons::OKCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Cancel ? MsgBoxResult::Cancel : MsgBoxResult::OK;
}

FormBinder* QtPlatform::BinderOf(const forms::Form& form) const {
  auto it = binders_.find(&form);
  return it != binders_.end() && it->second->Attached() ? it->second.get() : nullptr;
}

// A binder outlives its form only as an empty shell; a new form at the same address gets a fresh one.
FormBinder& QtPlatform::bind(forms::Form& form) {
  auto& binder = binders_[&form];
  if (!binder || !binder->Attached()) binder = std::make_unique<FormBinder>(form, doubleClicks_, inputHold_);
  return *binder;
}

QWidget* QtPlatform::mainWindow() const {
  const FormBinder* binder = mainForm_ ? BinderOf(*mainForm_) : nullptr;
  return binder ? binder->Window() : nullptr;
}

void QtPlatform::ShowForm(forms::Form& form) {
  bind(form);
  if (!mainWindow()) mainForm_ = &form;
  form.setVisible(true);
}

void QtPlatform::ShowModal(forms::Form& form) {
  FormBinder& binder = bind(form);
  QWidget* window = binder.Window();
  if (!window->isVisible()) {
    // Title and close box only: a modal form minimised out of sight would leave the program looking hung.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowModality(Qt::ApplicationModal);
    if (QWidget* owner = mainWindow(); owner && owner != window) {
      window->winId();
      if (window->windowHandle() && owner->windowHandle()) {
        window->windowHandle()->setTransientParent(owner->windowHandle());
      }
    }
  }
  form.setVisible(true);
  while (form.Visible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The dialog starts in the working directory and leaves it as it was: the program finds its files by bare name.
std::optional<std::string> QtPlatform::OpenFileDialog() {
  const QString workingDirectory = QDir::currentPath();
  // The name of a file that does not exist yet may be typed in: what a new file means is the caller's business.
  QFileDialog dialog(QApplication::activeWindow(), QString(), workingDirectory);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  QDir::setCurrent(workingDirectory);
  if (!accepted) return std::nullopt;
  return fromQString(dialog.selectedFiles().front());
}

void QtPlatform::Beep() { QApplication::beep(); }

std::unique_ptr<SerialPort> QtPlatform::CreateSerialPort() { return std::make_unique<TermiosSerialPort>(); }

std::string QtPlatform::ProgramDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path().string();
  return fromQString(QCoreApplication::applicationDirPath());
}

Version QtPlatform::ProgramVersion() {
  return {TARVIX_VERSION_MAJOR, TARVIX_VERSION_MINOR, TARVIX_VERSION_PATCH};
}

// Ends the process where it stands, however deep the nesting of waits and dialogs: no handler runs any more.
// Files the program wrote are closed by then; only the standard streams need flushing.
void QtPlatform::EndProgram() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(0);
}

// Lines are separated by CR LF; an empty caption is one line high, as a label shows it.
forms::Size QtPlatform::MeasureText(const forms::Font& font, std::string_view text) {
  const QFontMetrics metrics(toQFont(font));
  // Measured as a label draws it, so that the space between lines is counted as well.
  const QSize drawn = metrics.size(Qt::TextShowMnemonic, toQString(text));
  return {toTwips(drawn.width()), toTwips(std::max(drawn.height(), metrics.height()))};
}

}  // namespace tarvix::qt
