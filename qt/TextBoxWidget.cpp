#include "qt/TextBoxWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <utility>

#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

namespace {

// Keys the line edit may handle itself: they move the caret, select or copy, and never change the text.
bool movesOrCopies(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll)) return true;
  switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}


}  // namespace

TextBoxWidget::TextBoxWidget(forms::TextBox& box, InputGate& gate, QWidget* parent)
    : QLineEdit(parent), box_(box), gate_(gate) {
  setContextMenuPolicy(Qt::NoContextMenu);  // its undo and paste would bypass the model
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TextBoxWidget::SyncContent(forms::Property) {
  InputGate::Shut shut(gate_);
  const QString text = toQString(box_.Text());
  if (this->text() != text) setText(text);
  setReadOnly(box_.Locked());
  setAlignment(toQtAlignment(box_.Alignment()) | Qt::AlignVCenter);
  const int start = toQStringPosition(box_.Text(), box_.SelStart());
  if (box_.SelLength() > 0) {
    setSelection(start, toQStringPosition(box_.Text(), box_.SelStart() + box_.SelLength()) - start);
  } else {
    setCursorPosition(start);
  }
}

void TextBoxWidget::selectionToModel() {
  const QString shown = text();
  if (hasSelectedText()) {
    const int start = static_cast<int>(selectionStart());
    const int startByte = toBytePosition(shown, start);
    box_.setSelection(startByte, toBytePosition(shown, start + static_cast<int>(selectedText().size())) - startByte);
  } else {
    box_.setSelection(toBytePosition(shown, cursorPosition()), 0);
  }
}

// The model sets the caret after it has announced the new text, so the widget asks for both once the key is done.
void TextBoxWidget::type(int keyAscii) {
  selectionToModel();
  box_.UserType(keyAscii);
  if (gate_.Open()) SyncContent(forms::Property::Caption);
}

void TextBoxWidget::typeText(const QString& text) {
  for (unsigned char c : fromQString(text)) {
    if (!gate_.Open()) return;
    if (c >= 32) type(c);
  }
}

// Delete is no key press: the text changes as if set, which raises Change.
void TextBoxWidget::deleteSelectionOrNext() {
  if (box_.Locked()) return;
  QString edited = text();
  int caret = cursorPosition();
  if (hasSelectedText()) {
    caret = static_cast<int>(selectionStart());
    edited.remove(caret, selectedText().size());
  } else if (caret < edited.size()) {
    edited.remove(caret, 1);
  } else {
    return;
  }
  box_.setText(fromQString(edited));
  if (!gate_.Open()) return;
  box_.setSelection(toBytePosition(edited, caret), 0);
  SyncContent(forms::Property::Caption);
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
  if (!gate_.Open()) return;
  if (movesOrCopies(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    QString pasted = QApplication::clipboard()->text();
    typeText(pasted.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    if (hasSelectedText()) QApplication::clipboard()->setText(selectedText());
    deleteSelectionOrNext();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
      type(forms::TextBox::KeyBackspace);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      type(forms::TextBox::KeyEnter);
      return;
    case Qt::Key_Delete:
      deleteSelectionOrNext();
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier)) {
    typeText(text);
    return;
  }
  event->ignore();  // Tab, Escape and shortcuts go on to the window
}

void TextBoxWidget::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  passUserFocus(*event, *this, box_, gate_);
}

void TextBoxWidget::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLineEdit::mousePressEvent(event);
}

// A click is a press and a release on the box: the release of a press that went elsewhere (a double click whose
// second press was kept from this box) is none, and a double click on the box is one click.
void TextBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (std::exchange(pressed_, false) && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()) && gate_.Open()) {
    box_.UserClick();
  }
}

}  // namespace tarvix::qt
