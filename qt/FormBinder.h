#pragma once

#include <QWidget>
#include <memory>
#include <unordered_map>

#include "platform/forms/Form.h"
#include "qt/DoubleClickGuard.h"
#include "qt/FormWindow.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"
#include "qt/Surface.h"

namespace tarvix::qt {

// Mirrors one form into Qt widgets and stays its observer: every model change reaches the widget that shows it,
// and the widgets pass operator input back through the model's own entry points (UserClick, UserType, ...).
// Windowed controls get a widget each; labels, shapes, lines and images are painted by their container's surface.
class FormBinder : public forms::ControlObserver {
 public:
  FormBinder(forms::Form& form, DoubleClickGuard& doubleClicks, InputHold& hold);
  ~FormBinder() override;
  FormBinder(const FormBinder&) = delete;
  FormBinder& operator=(const FormBinder&) = delete;

  // nullptr once the form is gone.
  FormWindow* Window() const { return window_.get(); }
  bool Attached() const { return form_ != nullptr; }
  // The widget of a windowed control (nullptr for a painted one); the surface a control is drawn on.
  QWidget* WidgetOf(forms::Control& control);
  Surface* SurfaceOf(forms::Control& control);

  void ControlChanged(forms::Control& control, forms::Property what) override;
  void FormChanged(forms::Form& form) override;
  void FormDestroyed(forms::Form& form) override;

 private:
  struct Mirror {
    MirrorWidget* windowed = nullptr;  // owned by its Qt parent
    Surface* host = nullptr;
  };
  Mirror& mirror(forms::Control& control);
  MirrorWidget* createWidget(forms::Control& control, Surface& host);
  Surface& hostOf(forms::Control* container);
  void apply(forms::Control& control, const Mirror& m, forms::Property what);
  void applyColours(forms::Control& control, QWidget& widget);
  // The control is, or holds, the focused control of the model or of the window.
  bool concernsFocus(const forms::Control& control, const QWidget& widget) const;
  void syncFocus();

  forms::Form* form_;
  DoubleClickGuard& doubleClicks_;
  InputGate gate_;
  std::unique_ptr<FormWindow> window_;
  std::unordered_map<const forms::Control*, Mirror> mirrors_;
};

}  // namespace tarvix::qt
