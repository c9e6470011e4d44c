#pragma once

#include <QWidget>
#include <vector>

#include "platform/forms/Control.h"
#include "qt/InputGate.h"

namespace tarvix::qt {

// The area of a form or of a container control. Labels, shapes, lines and images have no window of their own:
// the surface paints them, in creation order, beneath its child widgets, and passes clicks on labels and images.
class Surface : public QWidget {
 public:
  // `control` is the container this surface stands for, or nullptr for the form's client area (FormWindow, which
  // gives the form's colour).
  Surface(const forms::Control* control, InputGate& gate, QWidget* parent = nullptr);

  void AddItem(forms::Control& item);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The colour beneath everything the surface holds.
  virtual forms::Colour backColour() const { return control_->BackColor(); }
  // What the container draws of itself between its background and its items (a border, a caption).
  virtual void paintDecoration(QPainter& painter);

  InputGate& gate() const { return gate_; }

 private:
  forms::Control* clickableAt(const QPoint& pos) const;

  const forms::Control* control_;
  InputGate& gate_;
  std::vector<forms::Control*> items_;
  forms::Control* pressed_ = nullptr;
};

}  // namespace tarvix::qt
