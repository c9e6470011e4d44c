#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tarvix::qt {

// The second press of a double click acts only on the widget that took the first. A click may bring up the next
// page, or a message box, with a button of its own where the pointer is; the second press was aimed at what the
// operator saw before, and must not act on something the operator has not seen. A quick second click on a button
// that stays is still its click (a digit pressed twice).
// Watches the presses as each window receives them, before Qt picks the widget they go to; keys are left alone.
class DoubleClickGuard : public QObject {
 public:
  DoubleClickGuard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> pressed_;  // under the pointer at the last press that began a click
};

}  // namespace tarvix::qt
