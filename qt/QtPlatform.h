#pragma once

#include <QSocketNotifier>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/Platform.h"
#include "qt/DoubleClickGuard.h"
#include "qt/FormBinder.h"
#include "qt/InputHold.h"
#include "qt/QtPrinter.h"

namespace tarvix::qt {

// The platform on Qt Widgets. A QApplication must exist before it and outlive it.
// Waits sleep on the Qt event loop; modal forms and message boxes nest inside any wait.
class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  std::int32_t Tick() override;
  void DoEvents() override;
  void WaitForEvents(std::int32_t maxMs, int fd = -1) override;
  MsgBoxResult MsgBox(std::string_view text, MsgBoxIcon icon, MsgBoxButtons buttons,
                      std::string_view title) override;
  void ShowForm(forms::Form& form) override;
  void ShowModal(forms::Form& form) override;
  std::optional<std::string> OpenFileDialog() override;
  void Beep() override;
  Printer& DefaultPrinter() override { return printer_; }
  std::unique_ptr<SerialPort> CreateSerialPort() override;
  std::string ProgramDirectory() override;
  Version ProgramVersion() override;
  [[noreturn]] void EndProgram() override;
  forms::Size MeasureText(const forms::Font& font, std::string_view text) override;

  // The binder of a form that has been shown, or nullptr.
  FormBinder* BinderOf(const forms::Form& form) const;

 private:
  FormBinder& bind(forms::Form& form);
  // The main window, which message boxes and modal forms stand over; nullptr before it is shown or once it is gone.
  QWidget* mainWindow() const;

  // One notifier per descriptor, shared by nested waits on the same port.
  struct Watch {
    std::unique_ptr<QSocketNotifier> notifier;
    int waits = 0;
  };
  class InputWatch;

  // Before the binders, which tell it of captions, so that it outlives them.
  DoubleClickGuard doubleClicks_;
  // After the guard, so that the guard sees a held press when it is passed on, as the widgets do, and the hold can
  // read the guard's record of changes; before the binders, whose gates hand it the operator's focus moves.
  InputHold inputHold_{doubleClicks_};
  std::unordered_map<const forms::Form*, std::unique_ptr<FormBinder>> binders_;
  std::map<int, Watch> watches_;
  // The first form shown as a window of its own (ShowForm) that still exists.
  const forms::Form* mainForm_ = nullptr;
  QtPrinter printer_;
};

}  // namespace tarvix::qt
