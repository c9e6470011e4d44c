#include "qt/FormBinder.h"

#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "qt/ToggleWidget.h"
#include "qt/CommandButtonWidget.h"
#include "qt/FrameWidget.h"
#include "qt/GridView.h"
#include "qt/PaintedControls.h"
#include "qt/QtConvert.h"
#include "qt/TabStripWidget.h"
#include "qt/TextBoxWidget.h"

namespace tarvix::qt {

namespace {

constexpr forms::Property everything[] = {forms::Property::Geometry, forms::Property::Visible,
                                          forms::Property::Enabled,  forms::Property::Colours,
                                          forms::Property::Font,     forms::Property::Caption};

}  // namespace

FormBinder::FormBinder(forms::Form& form, DoubleClickGuard& doubleClicks, InputHold& hold)
    : form_(&form), doubleClicks_(doubleClicks), gate_(hold), window_(std::make_unique<FormWindow>(form, gate_)) {
  window_->Activated = [this] { syncFocus(); };
  // Containers come before their contents in creation order, so each host exists when its controls are built.
  for (const auto& control : form.Controls()) mirror(*control);
  FormChanged(form);
  form.setObserver(this);
}

FormBinder::~FormBinder() {
  gate_.Detach();
  if (form_) form_->setObserver(nullptr);
}

Surface& FormBinder::hostOf(forms::Control* container) {
  if (container) {
    const Mirror& m = mirror(*container);
    if (auto* surface = m.windowed ? dynamic_cast<Surface*>(&m.windowed->Widget()) : nullptr) return *surface;
  }
  return *window_;
}

MirrorWidget* FormBinder::createWidget(forms::Control& control, Surface& host) {
  switch (control.Kind()) {
    case forms::ControlKind::CommandButton:
      return new CommandButtonWidget(static_cast<forms::CommandButton&>(control), gate_, &host);
    case forms::ControlKind::OptionButton:
      return new OptionButtonWidget(static_cast<forms::OptionButton&>(control), gate_, &host);
    case forms::ControlKind::CheckBox:
      return new CheckBoxWidget(static_cast<forms::CheckBox&>(control), gate_, &host);
    case forms::ControlKind::TextBox:
      return new TextBoxWidget(static_cast<forms::TextBox&>(control), gate_, &host);
    case forms::ControlKind::Frame:
      return new FrameWidget(static_cast<forms::Frame&>(control), gate_, &host);
    case forms::ControlKind::TabStrip:
      return new TabStripWidget(static_cast<forms::TabStrip&>(control), gate_, &host);
    case forms::ControlKind::FlexGrid:
      return new GridView(static_cast<forms::FlexGrid&>(control), gate_, &host);
    case forms::ControlKind::Label:
    case forms::ControlKind::Shape:
    case forms::ControlKind::Line:
    case forms::ControlKind::Image:
      break;
  }
  return nullptr;
}

// A control added after the binder was made is mirrored when it first reports a change.
FormBinder::Mirror& FormBinder::mirror(forms::Control& control) {
  if (auto it = mirrors_.find(&control); it != mirrors_.end()) return it->second;
  Surface& host = hostOf(control.Container());
  Mirror m{createWidget(control, host), &host};
  if (!m.windowed) host.AddItem(control);
  Mirror& stored = mirrors_[&control] = m;
  for (forms::Property what : everything) apply(control, stored, what);
  return stored;
}

QWidget* FormBinder::WidgetOf(forms::Control& control) {
  const Mirror& m = mirror(control);
  return m.windowed ? &m.windowed->Widget() : nullptr;
}

Surface* FormBinder::SurfaceOf(forms::Control& control) {
  return mirror(control).host;
}

void FormBinder::ControlChanged(forms::Control& control, forms::Property what) {
  const Mirror& m = mirror(control);
  apply(control, m, what);
}

void FormBinder::apply(forms::Control& control, const Mirror& m, forms::Property what) {
  InputGate::Shut shut(gate_);
  if (!m.windowed) {
    m.host->update();
    return;
  }
  QWidget& widget = m.windowed->Widget();
  // Qt hands the focus on by itself when the focused widget or its container is hidden or disabled; the model keeps
  // it where it was. A key would then act on a control the model does not know to be focused.
  const bool focusConcerned = concernsFocus(control, widget);
  switch (what) {
    case forms::Property::Geometry:
      widget.setGeometry(pixelRect(control));
      widget.setVisible(onScreen(control));  // parking moves the control off-screen
      break;
    case forms::Property::Visible:
      widget.setVisible(onScreen(control));
      break;
    case forms::Property::Enabled:
      widget.setEnabled(control.Enabled());
      break;
    case forms::Property::Colours:
      applyColours(control, widget);
      break;
    case forms::Property::Font:
      widget.setFont(toQFont(control.Font()));
      break;
    case forms::Property::Focus:
      syncFocus();
      return;
    case forms::Property::Caption:
      doubleClicks_.Recaptioned(widget);
      break;
    case forms::Property::Value:
    case forms::Property::Style:
    case forms::Property::Cells:
      break;
  }
  m.windowed->SyncContent(what);
  if (focusConcerned) syncFocus();
}

bool FormBinder::concernsFocus(const forms::Control& control, const QWidget& widget) const {
  for (const forms::Control* c = form_ ? form_->ActiveControl() : nullptr; c; c = c->Container()) {
    if (c == &control) return true;
  }
  const QWidget* focused = window_->focusWidget();
  return focused && (focused == &widget || widget.isAncestorOf(focused));
}

// Background and text colours for every role a widget may paint with. Disabled text is the system's grey text, dark
// enough to read on the coloured backs the procedure buttons keep while a procedure runs.
void FormBinder::applyColours(forms::Control& control, QWidget& widget) {
  const QColor back = toQColor(control.BackColor());
  const QColor fore = toQColor(control.ForeColor());
  QPalette palette = widget.palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
      palette.setColor(group, role, back);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
      palette.setColor(group, role, group == QPalette::Disabled ? toQColor(GreyText) : fore);
    }
  }
  widget.setPalette(palette);
  widget.update();
}

// The keyboard focus goes where the model has it, or nowhere while that control cannot take it.
void FormBinder::syncFocus() {
  if (!form_) return;
  InputGate::Shut shut(gate_);
  QWidget* target = nullptr;
  if (forms::Control* active = form_->ActiveControl()) {
    QWidget* widget = WidgetOf(*active);
    if (widget && widget->isVisible() && widget->isEnabled()) target = widget;
  }
  QWidget* focused = window_->focusWidget();
  if (target && target != focused) {
    target->setFocus(Qt::OtherFocusReason);
  } else if (!target && focused) {
    focused->clearFocus();
  }
}

void FormBinder::FormChanged(forms::Form& form) {
  InputGate::Shut shut(gate_);
  window_->setWindowTitle(toQString(form.Caption()));
  window_->setFixedSize(toPixels(form.ClientWidth()), toPixels(form.ClientHeight()));
  window_->setFont(toQFont(form.Font()));
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, toQColor(form.BackColor()));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
  if (form.Visible() && !window_->isVisible()) {
    window_->show();
    syncFocus();
  } else if (!form.Visible() && window_->isVisible()) {
    window_->hide();
  }
}

// The widgets go with the form; Qt must not report their destruction to controls that are about to go as well.
void FormBinder::FormDestroyed(forms::Form&) {
  gate_.Detach();
  form_ = nullptr;
  mirrors_.clear();
  window_.reset();
}

}  // namespace tarvix::qt
