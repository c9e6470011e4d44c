#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/Version.h"
#include "platform/forms/TextMeasurer.h"
#include "platform/serial/SerialPort.h"

namespace tarvix {

namespace forms {
class Form;
}

// What the operating system and the window system give the program. The core never names a toolkit; every wait
// goes through WaitForEvents so that it can sleep instead of spinning.
class Platform : public forms::TextMeasurer {
 public:
  ~Platform() override = default;

  // Wrapping 32-bit millisecond counter; compare elapsed time, never absolute values.
  virtual std::int32_t Tick() = 0;
  // Process what is pending, once; never block.
  virtual void DoEvents() = 0;
  // Sleep until a window event, input on fd (when fd >= 0) or maxMs have passed, then process what is pending.
  virtual void WaitForEvents(std::int32_t maxMs, int fd = -1) = 0;

  virtual MsgBoxResult MsgBox(std::string_view text, MsgBoxIcon icon, MsgBoxButtons buttons,
                              std::string_view title) = 0;
  // Shows a form without blocking (the main window).
  virtual void ShowForm(forms::Form& form) = 0;
  // Shows a form modally; returns when the form is hidden. Events of every window run meanwhile.
  virtual void ShowModal(forms::Form& form) = 0;
  // The open-file dialog: the chosen path (a file that may not exist yet), or nullopt on Cancel. Never changes the
  // working directory.
  virtual std::optional<std::string> OpenFileDialog() = 0;
  virtual Printer& DefaultPrinter() = 0;
  // The system's alert sound.
  virtual void Beep() = 0;

  // A serial port object of the kind this platform drives (a real device, or an in-memory line in tests).
  virtual std::unique_ptr<SerialPort> CreateSerialPort() = 0;

  // The folder of the program file, where its settings live.
  virtual std::string ProgramDirectory() = 0;
  virtual Version ProgramVersion() = 0;

  // Ends the program from any depth of nesting; no further handler runs.
  [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace tarvix
