#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <memory>
#include <vector>

namespace tarvix::qt {

// Operator input that reaches a window while the model handles a focus move the operator made there waits until the
// move has ended, then goes on in the order it came. A LostFocus handler may wait for an instrument, and its wait
// runs events: a click whose press moved the focus would have its release taken in there, before the press (still
// on its way) reached the button, and no click would follow; a key would act inside the handler. Held, the click
// comes after LostFocus and GotFocus, as on any desktop. Other windows are not held: a message box the handler
// opens takes its answer.
// Sees each input event as its window receives it, before the double-click guard does (installed after it).
class InputHold : public QObject {
 public:
  InputHold();

  // A focus move the operator made to this widget, for the lifetime of the scope that runs it in the model.
  class FocusMove {
   public:
    FocusMove(InputHold& hold, const QWidget& widget);
    ~FocusMove();
    FocusMove(const FocusMove&) = delete;
    FocusMove& operator=(const FocusMove&) = delete;

   private:
    InputHold& hold_;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QWindow> window;
    std::unique_ptr<QEvent> event;
  };
  bool moving(const QWindow* window) const;
  bool holds(const QWindow& window) const;
  // Passes the oldest held event on, once its window's focus move has ended; the next one follows from the event
  // loop, so that a handler's wait inside this one's delivery takes it as it would have without the hold.
  void passNext();
  void passLater();

  // The windows of the focus moves running, innermost last.
  std::vector<QPointer<QWindow>> moving_;
  std::deque<Held> held_;
  const QEvent* passing_ = nullptr;  // the held event being passed on, which must not be held again
};

}  // namespace tarvix::qt
