#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/ControlObserver.h"
#include "platform/forms/TextMeasurer.h"

namespace tarvix::forms {

// A window: it owns its controls (in creation order, which is also their drawing order within a container),
// tracks the focus and reports every change to one observer.
class Form {
 public:
  Form(std::string name, TextMeasurer& measurer);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  ~Form();

  const std::string& Name() const { return name_; }

  template <class T>
  T& Add(std::string name, Control* container = nullptr, int index = -1) {
    auto control = std::make_unique<T>(*this, std::move(name), index, container);
    T& ref = *control;
    controls_.push_back(std::move(control));
    return ref;
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // The control of that name (and index, for an element of an array), or nullptr.
  Control* Find(const std::string& name, int index = -1) const;

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  // The title bar and borders of a window, which the legacy Height of a form includes and its client area does not.
  static constexpr Twips NonClientHeight = 405;

  Twips ClientWidth() const { return clientWidth_; }
  Twips ClientHeight() const { return clientHeight_; }
  void setClientSize(Twips width, Twips height);
  // The outer height, title bar included.
  Twips Height() const { return clientHeight_ + NonClientHeight; }
  void setHeight(Twips height);
  Colour BackColor() const { return backColor_; }
  void setBackColor(Colour colour);
  bool Visible() const { return visible_; }
  // Hiding a modal form ends its modal wait.
  void setVisible(bool visible);
  const forms::Font& Font() const { return font_; }

  Control* ActiveControl() const { return active_; }
  // The present control loses the focus (LostFocus), then the new one gets it (GotFocus).
  void MoveFocus(Control* to);

  // The close box: the handler decides what happens; without one the form is hidden.
  std::function<void()> QueryClose;
  bool UserClose();
  // A dialog's way out by keyboard: with CloseOnEscape the Escape key acts as the close box; other forms ignore it.
  bool CloseOnEscape = false;
  bool UserEscape() { return CloseOnEscape && UserClose(); }
  // Whether the operator's click on this control, now, takes a way off what runs (Quit, another page): such a
  // click ends any wait it lands in, one a focus change runs included. Asked at the click; without an answer none is.
  std::function<bool(const Control&)> IsWayOff;

  // Runs an event handler. Handlers nest: a click lands inside another handler's wait. Work queued with AfterEvents
  // waits until the outermost handler has returned normally, so that it follows everything that handler still does.
  void RunHandler(const std::function<void()>& handler);
  // Queues work for when no handler runs; runs it at once when none does.
  void AfterEvents(std::function<void()> work);

  TextMeasurer& Measurer() const { return measurer_; }
  void setObserver(ControlObserver* observer) { observer_ = observer; }
  void notify(Control& control, Property what);

 private:
  std::string name_;
  TextMeasurer& measurer_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::string caption_;
  Twips clientWidth_ = 0, clientHeight_ = 0;
  Colour backColor_ = colours::ButtonFace;
  bool visible_ = false;
  forms::Font font_;
  Control* active_ = nullptr;
  ControlObserver* observer_ = nullptr;
  int handlerDepth_ = 0;
  std::vector<std::function<void()>> afterEvents_;
};

}  // namespace tarvix::forms
