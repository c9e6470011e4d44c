#pragma once

#include <functional>
#include <string>

#include "platform/forms/Colour.h"
#include "platform/forms/ControlKind.h"
#include "platform/forms/ControlObserver.h"
#include "platform/forms/Font.h"
#include "platform/forms/Geometry.h"

namespace tarvix::forms {

class Form;

// A window control. Geometry is in twips relative to the container; colours are legacy values.
// Setting a value from code raises the same event a user would.
class Control {
 public:
  Control(Form& owner, ControlKind kind, std::string name, int index, Control* container);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 when the control is not part of an array
  Control* Container() const { return container_; }
  Form& Owner() const { return owner_; }

  Twips Left() const { return left_; }
  Twips Top() const { return top_; }
  Twips Width() const { return width_; }
  Twips Height() const { return height_; }
  void setLeft(Twips v) { Move(v, top_, width_, height_); }
  void setTop(Twips v) { Move(left_, v, width_, height_); }
  void setWidth(Twips v) { Move(left_, top_, v, height_); }
  void setHeight(Twips v) { Move(left_, top_, width_, v); }
  virtual void Move(Twips left, Twips top, Twips width, Twips height);

  bool Visible() const { return visible_; }
  void setVisible(bool v);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool v);

  Colour BackColor() const { return backColor_; }
  void setBackColor(Colour c);
  Colour ForeColor() const { return foreColor_; }
  void setForeColor(Colour c);

  const forms::Font& Font() const { return font_; }
  void setFont(const forms::Font& f);
  void setFontSize(double points);
  void setFontBold(bool bold);
  void setFontName(const std::string& name);

  // Whether an operator could reach the control now: it and every container visible, enabled and on-screen.
  bool ReachableByUser() const;
  bool HasFocus() const;
  // Moves the focus here when the control can take it; otherwise nothing happens.
  void SetFocus();
  virtual bool CanTakeFocus() const { return false; }

  // Events, as the program's handlers see them.
  std::function<void()> Click;
  std::function<void()> Change;
  std::function<void(int& keyAscii)> KeyPress;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

  void raiseClick();
  void raiseChange();
  void raiseKeyPress(int& keyAscii);
  void raiseGotFocus();
  void raiseLostFocus();

  // An operator's click: the control takes the focus (its predecessor loses it first), then the control acts.
  // Returns false, doing nothing, when the operator could not reach the control.
  virtual bool UserClick();

 protected:
  void notify(Property what);
  virtual void fontChanged() {}

 private:
  Form& owner_;
  ControlKind kind_;
  std::string name_;
  int index_;
  Control* container_;
  Twips left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  Colour backColor_ = colours::ButtonFace;
  Colour foreColor_ = colours::ButtonText;
  forms::Font font_;
};

}  // namespace tarvix::forms
