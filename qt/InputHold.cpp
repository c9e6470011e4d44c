#include "qt/InputHold.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "qt/FormWindow.h"
#include "qt/WindowWidgets.h"

namespace tarvix::qt {

namespace {

bool isOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

bool isPress(QEvent::Type type) { return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick; }

// Keys that press the focused button.
bool pressesButton(const QKeyEvent& key) {
  return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Makes the event again when it is passed on, with the positions it came with: a pointer event shares its device's
// event point, which the input that comes later moves on, so a copy made at once would be passed on at a later
// event's point. The press that makes a double click is passed on as Qt's copy, which alone keeps what marks it;
// the window takes no more from it than the widget under its position, which the shared point keeps.
std::function<std::unique_ptr<QEvent>()> copyOf(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (mouse.flags().testFlag(Qt::MouseEventCreatedDoubleClick)) break;
      return [type = mouse.type(), position = mouse.position(), scene = mouse.scenePosition(),
              global = mouse.globalPosition(), button = mouse.button(), buttons = mouse.buttons(),
              modifiers = mouse.modifiers(), source = mouse.source(), device = mouse.pointingDevice(),
              timestamp = mouse.timestamp()] {
        auto copy = std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons, modifiers, source,
                                                  device);
        copy->setTimestamp(timestamp);
        return copy;
      };
    }
    case QEvent::Wheel: {
      const auto& wheel = static_cast<const QWheelEvent&>(event);
      return [position = wheel.position(), global = wheel.globalPosition(), pixels = wheel.pixelDelta(),
              angle = wheel.angleDelta(), buttons = wheel.buttons(), modifiers = wheel.modifiers(),
              phase = wheel.phase(), inverted = wheel.inverted(), source = wheel.source(),
              device = wheel.pointingDevice(), timestamp = wheel.timestamp()] {
        auto copy = std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                  source, device);
        copy->setTimestamp(timestamp);
        return copy;
      };
    }
    default:
      break;
  }
  return [copy = std::shared_ptr<QEvent>(event.clone())] { return std::unique_ptr<QEvent>(copy->clone()); };
}

const FormWindow* formWindowOf(const QWindow& window) {
  return dynamic_cast<const FormWindow*>(topLevelOf(window));
}

template <class List>
bool contains(const List& windows, const QWindow* window) {
  return std::any_of(windows.begin(), windows.end(), [window](const auto& w) { return w == window; });
}

}  // namespace

InputHold::InputHold(const DoubleClickGuard& changes) : changes_(changes) {
  QCoreApplication::instance()->installEventFilter(this);
}

void InputHold::FocusMoved(const QWidget& widget, std::function<void()> move) {
  QWindow* window = widget.window()->windowHandle();
  if (!window) {  // no window of the window system, so no input to it either
    move();
    return;
  }
  moves_.push_back({window, &widget, std::move(move)});
  QMetaObject::invokeMethod(
      this, [this, window = QPointer<QWindow>(window)] { if (window) runMoves(*window); }, Qt::QueuedConnection);
}

bool InputHold::pending(const QWindow* window) const {
  return std::any_of(moves_.begin(), moves_.end(), [window](const Move& m) { return m.window == window; });
}

bool InputHold::moving(const QWindow* window) const { return contains(moving_, window); }

bool InputHold::blocked(const QWindow* window) const { return contains(blocked_, window); }

// Input for a window that still has some held comes after it.
bool InputHold::holds(const QWindow& window) const {
  return moving(&window) || pending(&window) ||
         std::any_of(held_.begin(), held_.end(), [&window](const Held& h) { return h.window == &window; });
}

// A way off is asked of the model at the press; the rest of its click, and a key's release and repeats, follow it.
InputHold::Input InputHold::classify(QWindow& window, const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (mouse.buttons() == mouse.button()) {
        const FormWindow* form = formWindowOf(window);
        current_ = std::make_shared<Click>();
        current_->window = &window;
        current_->wayOff = form && form->WayOffAt(mouse.position());
        current_->button = mouse.button();
        current_->pressedAt = mouse.position();
        current_->mark = changes_.Mark();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      break;
    case QEvent::MouseMove:
      if (static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton) return {};
      break;
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      if (key.isAutoRepeat()) return {nullptr, wayOffKeys_.contains(key.key())};
      const FormWindow* form = formWindowOf(window);
      const bool wayOff = pressesButton(key) && form && form->WayOffFocused();
      if (wayOff) wayOffKeys_.insert(key.key());
      return {nullptr, wayOff};
    }
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      const bool wayOff = wayOffKeys_.contains(key.key());
      if (!key.isAutoRepeat()) wayOffKeys_.erase(key.key());
      return {nullptr, wayOff};
    }
    default:
      return {};
  }
  if (!current_ || current_->window != &window) return {};
  return {current_, current_->wayOff};
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWindow*>(watched);
  if (!window) return false;
  if (event->type() == QEvent::WindowBlocked) windowBlocked(*window);
  if (event->type() == QEvent::WindowUnblocked) windowUnblocked(*window);
  if (!isOperatorInput(event->type()) || event == passing_) return false;
  const Input input = classify(*window, *event);
  if (pending(window)) {
    // The input that moved the focus has reached its widget: the model's side of the move comes first.
    hold(*window, *event, input);
    runMoves(*window);
    passNext();
    return true;
  }
  if (holds(*window) && !(input.wayOff && moving(window))) {
    hold(*window, *event, input);
    return true;
  }
  return deliver(*window, *event, input.click);
}

void InputHold::hold(QWindow& window, const QEvent& event, const Input& input) {
  Held held{&window, event.type(), copyOf(event), input.click, input.wayOff, {}, nullptr, changes_.Mark()};
  if (isPress(event.type())) {
    held.pressedAt = static_cast<const QMouseEvent&>(event).position();
    held.aimedAt = widgetUnder(window, held.pressedAt);
  }
  held_.push_back(std::move(held));
  if (input.wayOff) passLater();  // from inside the move's wait
}

void InputHold::runMoves(QWindow& window) {
  const auto ofWindow = [&window](const Move& m) { return m.window == &window; };
  for (auto next = std::find_if(moves_.begin(), moves_.end(), ofWindow); next != moves_.end();
       next = std::find_if(moves_.begin(), moves_.end(), ofWindow)) {
    Move move = std::move(*next);
    moves_.erase(next);
    if (!move.widget) continue;  // gone with its form
    noteDownButtons(window);
    moving_.emplace_back(&window);
    move.run();
    moving_.pop_back();
  }
  if (!held_.empty()) passLater();
}

void InputHold::passNext() {
  std::vector<const QWindow*> waiting;  // windows with an earlier event still held
  auto next = held_.begin();
  for (; next != held_.end(); ++next) {
    const QWindow* window = next->window;
    if (!window) break;  // gone, and its input with it
    const bool free = !moving(window) && !pending(window) && !blocked(window) && !contains(waiting, window);
    if (free || (next->wayOff && !blocked(window))) break;
    waiting.push_back(window);
  }
  if (next == held_.end()) return;
  Held held = std::move(*next);
  held_.erase(next);
  if (!held_.empty()) passLater();
  if (!held.window) return;
  if (isPress(held.type)) {
    // A press that waited acts only on what the operator aimed at: the same control, unchanged since.
    QWidget* under = widgetUnder(*held.window, held.pressedAt);
    if (under != held.aimedAt || changes_.ChangedSince(under, held.mark)) {
      if (held.click) held.click->dropped = true;
      return;
    }
  }
  const std::unique_ptr<QEvent> event = held.make();
  const QEvent* outer = std::exchange(passing_, event.get());
  if (!deliver(*held.window, *event, held.click)) QCoreApplication::sendEvent(held.window, event.get());
  passing_ = outer;
  if (held.type == QEvent::MouseButtonPress && held.click) {
    endIfReleased(held.click);
    passLater();
  }
}

void InputHold::passLater() {
  QMetaObject::invokeMethod(this, [this] { passNext(); }, Qt::QueuedConnection);
}

// Qt takes a release to the widget it gave the press to; it forgets that widget when a box blocks the window and
// when another press comes first (a way off that did not wait). Then the release is taken there here.
bool InputHold::deliver(QWindow& window, QEvent& event, const std::shared_ptr<Click>& click) {
  if (!click) return false;
  if (click->dropped) return true;
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  if (event.type() == QEvent::MouseButtonPress && mouse.buttons() == mouse.button()) {
    for (const auto& open : open_) open->forgotten = true;
    click->pressed = widgetUnder(window, mouse.position());
    if (const auto* button = qobject_cast<const QAbstractButton*>(click->pressed.data())) {
      click->caption = button->text();
    }
    open_.push_back(click);
    return false;
  }
  if (event.type() == QEvent::MouseButtonRelease && mouse.buttons() == Qt::NoButton) {
    std::erase(open_, click);
    if (!click->forgotten && !letGo(*click, mouse)) return false;
    releaseOn(*click, mouse);
    return true;
  }
  return click->forgotten;
}

void InputHold::noteDownButtons(const QWindow& window) {
  for (const auto& click : open_) {
    const auto* button = qobject_cast<const QAbstractButton*>(click->pressed.data());
    if (click->window == &window && button && button->isDown()) click->downAtMove = true;
  }
}

bool InputHold::letGo(const Click& click, const QMouseEvent& release) {
  const auto* button = qobject_cast<const QAbstractButton*>(click.pressed.data());
  if (!click.downAtMove || !button || button->isDown()) return false;
  const QPoint at = button->mapFrom(button->window(), release.scenePosition().toPoint());
  return button->rect().contains(at);
}

// Qt let go of the press as it forgot it (a button comes up when a box takes the focus, or is greyed while the page
// waits): the click is made whole on the widget pressed, as the operator saw it at the press. A button greyed only for
// the focus move's wait is the same button again; one re-captioned, hidden or still greyed is not.
void InputHold::releaseOn(const Click& click, const QMouseEvent& release) {
  const QPointer<QWidget> widget = click.pressed;
  if (!widget || !widget->isVisible() || !widget->isEnabled()) return;
  const auto* button = qobject_cast<const QAbstractButton*>(widget.data());
  const bool changed = click.downAtMove && button ? button->text() != click.caption
                                                  : changes_.ChangedSince(widget, click.mark);
  if (changed) return;
  const QWidget* top = widget->window();
  QMouseEvent press(QEvent::MouseButtonPress, widget->mapFrom(top, click.pressedAt), click.pressedAt,
                    top->mapToGlobal(click.pressedAt), click.button, click.button, release.modifiers(),
                    release.source(), release.pointingDevice());
  QCoreApplication::sendEvent(widget, &press);
  if (!widget) return;
  QMouseEvent local(QEvent::MouseButtonRelease, widget->mapFrom(top, release.scenePosition()),
                    release.scenePosition(), release.globalPosition(), release.button(), release.buttons(),
                    release.modifiers(), release.source(), release.pointingDevice());
  QCoreApplication::sendEvent(widget, &local);
}

void InputHold::windowBlocked(QWindow& window) {
  noteDownButtons(window);
  blocked_.emplace_back(&window);
  for (const auto& open : open_) {
    if (open->window == &window) open->forgotten = true;
  }
}

void InputHold::windowUnblocked(QWindow& window) {
  std::erase_if(blocked_, [&window](const QPointer<QWindow>& w) { return !w || w == &window; });
  for (const auto& click : open_) {
    if (click->window == &window && click->forgotten) endIfReleased(click);
  }
  if (!held_.empty()) passLater();
}

// A release made while a box stood over the window never reached it: once the window is free again and the button
// is up, the click ends where it began, next.
void InputHold::endIfReleased(const std::shared_ptr<Click>& click) {
  const bool releaseHeld = std::any_of(held_.begin(), held_.end(), [&click](const Held& h) {
    return h.click == click && h.type == QEvent::MouseButtonRelease;
  });
  QWindow* window = click->window;
  if (!window || blocked(window) || releaseHeld || (QGuiApplication::mouseButtons() & click->button)) return;
  const QMouseEvent release(QEvent::MouseButtonRelease, click->pressedAt, click->pressedAt,
                            window->mapToGlobal(click->pressedAt), click->button, Qt::NoButton, Qt::NoModifier);
  held_.push_front({window, release.type(), copyOf(release), click, click->wayOff, {}, nullptr, 0});
}

}  // namespace tarvix::qt
