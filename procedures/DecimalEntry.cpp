/*
 * Filters one keystroke of a decimal box against that box's own flags.
 */
#include "procedures/DecimalEntry.h"

#include "platform/forms/TextBox.h"

namespace tarvix {

bool FilterDecimalKey(int& keyAscii, const DecimalEntryFlags& flags) {
  const int key = keyAscii;
  if (key == forms::TextBox::KeyEnter) {
    keyAscii = 0;
    return true;
  }
  const bool passes = (key >= '0' && key <= '9') || key == forms::TextBox::KeyBackspace || key == '-' || key == '.';
  // The flags describe the text before this key, so a second "-" or "." is refused wherever it
  // would go.
  if (!passes || (key == '-' && flags.TextHasMinus) || (key == '.' && flags.TextHasDot)) keyAscii = 0;
  return false;
}

}  // namespace tarvix
