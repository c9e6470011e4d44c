#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <unordered_map>

namespace tarvix::qt {

// The second press of a double click acts only on a control that was there at the first press, enabled and
// unchanged, as an ordinary click: the neighbouring button clicked quickly, a digit pressed twice, a button that a
// handler switched off and on again before the screen could show it. It is dropped on a control that changed under
// it: one shown, enabled or re-captioned after the first press (the next page's button, an OK enabled again for the
// next reading), or one in another window than the first press (a message box that opened, or closed). The operator
// aimed that press at what was there before.
// Watches every press as its window receives it, before Qt picks the widget it goes to; keys are left alone.
// The same record of changes tells the input hold whether a press that waited still finds what the operator aimed at.
class DoubleClickGuard : public QObject {
 public:
  DoubleClickGuard();

  // The control's caption changed; Qt reports no event for that.
  void Recaptioned(const QWidget& widget) { changedAt_[&widget] = ++changes_; }

  // A point in the record of changes, and whether a widget or one of its containers has changed for the operator
  // since then: shown, enabled or re-captioned.
  std::uint64_t Mark() const { return changes_; }
  bool ChangedSince(const QWidget* widget, std::uint64_t mark) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the second press may act on this widget.
  bool unchanged(const QWindow& window, const QWidget* under) const;
  // The widget was shown, hidden, enabled or disabled.
  void offerChanged(const QWidget& widget, QEvent::Type change);

  std::uint64_t screenUpdates_ = 0;
  std::uint64_t changes_ = 0;
  // Widgets on offer at the last press, or since, that are hidden or disabled now, with the number of screen updates
  // there had been when they went; and each widget's last change.
  std::unordered_map<const QWidget*, std::uint64_t> offSince_;
  std::unordered_map<const QWidget*, std::uint64_t> changedAt_;
  // The press that began the last click: its window, and the record of changes then.
  QPointer<QWindow> pressedIn_;
  std::uint64_t pressMark_ = 0;
};

}  // namespace tarvix::qt
