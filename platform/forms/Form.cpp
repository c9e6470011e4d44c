/*
 * Implements the window. Its own setters tell the observer through FormChanged, and control
 * changes go through notify to ControlChanged. A focus move raises LostFocus on the old control
 * before GotFocus on the new one. RunHandler counts how deeply handlers nest. Work queued with
 * AfterEvents runs once that depth is back to zero, in queue order, each item run as a handler of
 * its own.
 */
#include "platform/forms/Form.h"

#include <utility>

namespace tarvix::forms {

Form::Form(std::string name, TextMeasurer& measurer) : name_(std::move(name)), measurer_(measurer) {}

Form::~Form() {
  // The observer is cleared before the call, so nothing it does during FormDestroyed reaches it
  // again through this form.
  if (ControlObserver* observer = std::exchange(observer_, nullptr)) observer->FormDestroyed(*this);
}

Control* Form::Find(const std::string& name, int index) const {
  for (const auto& c : controls_) {
    if (c->Name() == name && c->Index() == index) return c.get();
  }
  return nullptr;
}

void Form::setCaption(std::string caption) {
  // An unchanged caption, like an unchanged colour or visibility below, reports nothing, whereas
  // setClientSize reports even an unchanged size.
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (observer_) observer_->FormChanged(*this);
}

void Form::setClientSize(Twips width, Twips height) {
  clientWidth_ = width;
  clientHeight_ = height;
  if (observer_) observer_->FormChanged(*this);
}

// Example: setHeight(3405) leaves a client height of 3405 - 405 = 3000 twips and keeps the width.
void Form::setHeight(Twips height) { setClientSize(clientWidth_, height - NonClientHeight); }

void Form::setBackColor(Colour colour) {
  if (colour == backColor_) return;
  backColor_ = colour;
  if (observer_) observer_->FormChanged(*this);
}

void Form::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (observer_) observer_->FormChanged(*this);
}

void Form::MoveFocus(Control* to) {
  if (to == active_) return;
  Control* from = active_;
  active_ = to;
  if (from) {
    from->raiseLostFocus();
    notify(*from, Property::Focus);
  }
  // A LostFocus handler may have moved the focus on by itself; then that move stands.
  if (to && active_ == to) {
    to->raiseGotFocus();
    notify(*to, Property::Focus);
  }
}

bool Form::UserClose() {
  // A hidden form returns false and runs nothing; otherwise the result is true whatever the
  // handler decided.
  if (!visible_) return false;
  if (auto h = QueryClose) {
    RunHandler(h);
  } else {
    setVisible(false);
  }
  return true;
}

void Form::notify(Control& control, Property what) {
  if (observer_) observer_->ControlChanged(control, what);
}

void Form::RunHandler(const std::function<void()>& handler) {
  struct Depth {
    int& depth;
    // The constructor increments the counter and the destructor decrements it, so the depth drops
    // again even when the handler throws, though the queue is then not drained.
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  };
  {
    const Depth depth(handlerDepth_);
    handler();
  }
  // Each piece of work is a handler of its own: what it queues runs after it.
  while (handlerDepth_ == 0 && !afterEvents_.empty()) {
    // The item leaves the queue before it runs, so work it queues lands behind the items still
    // waiting.
    auto work = std::move(afterEvents_.front());
    afterEvents_.erase(afterEvents_.begin());
    RunHandler(work);
  }
}

void Form::AfterEvents(std::function<void()> work) {
  afterEvents_.push_back(std::move(work));
  // With no handler running, an empty handler drives the queue loop at once; inside a handler the
  // work waits for the outermost one to return.
  if (handlerDepth_ == 0) RunHandler([] {});
}

}  // namespace tarvix::forms
