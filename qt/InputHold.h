#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "qt/DoubleClickGuard.h"

namespace tarvix::qt {

// The model's side of a focus move the operator made (LostFocus, GotFocus) may wait for an instrument or ask in a
// message box, running events. Qt hands the focus over inside the press (or key) that moves it, before the widget
// sees that press; so the model's side runs after that input has reached its widget, and before any other input to
// the window. While it runs:
// - a way off (the model says which control is one, at the press) acts at once, also when its own press moved the
//   focus: it ends the wait as it ends any other;
// - every other click, key and wheel turn waits, and then goes on in the order it came, where it was made; a press
//   that finds another control there than at its press, or one changed since (shown, enabled, re-captioned), is
//   dropped with the rest of its click;
// - a release whose press Qt has forgotten (a message box blocked the window, or a way off's press went first) is
//   taken to the widget that was pressed, and one lost under a box ends its click where it began, so that no button
//   is left drawn pressed without its click.
// Other windows (a message box the handler opens) are not held.
// Sees each input event as its window receives it, before the double-click guard does (installed after it).
class InputHold : public QObject {
 public:
  explicit InputHold(const DoubleClickGuard& changes);

  // The operator moved the focus to this widget; `move` is the model's side of it.
  void FocusMoved(const QWidget& widget, std::function<void()> move);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A mouse click, from the press of its first button to the release of its last.
  struct Click {
    QPointer<QWindow> window;
    bool wayOff = false;
    Qt::MouseButton button = Qt::NoButton;
    QPointF pressedAt;           // in the window
    std::uint64_t mark = 0;      // the record of changes at the press
    QPointer<QWidget> pressed;   // the widget Qt took the press to, once it has
    QString caption;             // that widget's caption then, where it has one
    bool downAtMove = false;     // its button was down when a focus move or a box began
    bool forgotten = false;      // Qt no longer knows of that press
    bool dropped = false;        // its press did not find what the operator aimed at
  };
  struct Held {
    QPointer<QWindow> window;
    QEvent::Type type;
    std::function<std::unique_ptr<QEvent>()> make;  // the event again, as it came
    std::shared_ptr<Click> click;
    bool wayOff = false;
    QPointF pressedAt;          // for a press: where it came,
    QPointer<QWidget> aimedAt;  // the widget under it then,
    std::uint64_t mark = 0;     // and the record of changes then
  };
  struct Move {
    QPointer<QWindow> window;
    QPointer<const QWidget> widget;
    std::function<void()> run;
  };
  struct Input {
    std::shared_ptr<Click> click;
    bool wayOff = false;
  };

  Input classify(QWindow& window, const QEvent& event);
  bool pending(const QWindow* window) const;
  bool moving(const QWindow* window) const;
  bool blocked(const QWindow* window) const;
  bool holds(const QWindow& window) const;
  void hold(QWindow& window, const QEvent& event, const Input& input);
  // Runs the window's moves still to run, in order.
  void runMoves(QWindow& window);
  // Passes the first held event that may go on: a way off at once, any other once its window's moves have ended and
  // the input before it has gone; the next follows from the event loop, so that a handler's wait inside this one's
  // delivery takes it as it would have without the hold.
  void passNext();
  void passLater();
  // Keeps the record of clicks as Qt's own, and delivers what Qt would lose; true when the event is dealt with.
  bool deliver(QWindow& window, QEvent& event, const std::shared_ptr<Click>& click);
  // The buttons of the clicks open now are down: a focus move or a box begins.
  void noteDownButtons(const QWindow& window);
  // Qt let go of a press that was down when a focus move or a box began (its button was greyed or hidden meanwhile),
  // and the release comes where the press went down.
  static bool letGo(const Click& click, const QMouseEvent& release);
  void releaseOn(const Click& click, const QMouseEvent& release);
  void windowBlocked(QWindow& window);
  void windowUnblocked(QWindow& window);
  void endIfReleased(const std::shared_ptr<Click>& click);

  const DoubleClickGuard& changes_;
  std::deque<Move> moves_;
  std::vector<QPointer<QWindow>> moving_;  // the windows of the moves running, innermost last
  std::vector<QPointer<QWindow>> blocked_;
  std::deque<Held> held_;
  std::shared_ptr<Click> current_;    // the click the last press began
  std::vector<std::shared_ptr<Click>> open_;  // clicks whose press Qt was given and whose release it was not
  std::set<int> wayOffKeys_;          // keys that went down on a way off
  const QEvent* passing_ = nullptr;   // the held event being passed on, which must not be held again
};

}  // namespace tarvix::qt
