#pragma once

#include <functional>

#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"

namespace tarvix {

// Puts a page's own check in front of the handler of its Done button, which puts the output to standby, may write to
// the meter, and moves on: nothing on the page, and no procedure button, may act inside those waits (a page opened
// there would be replaced by the next procedure). `leaving` says whether the click counts and, when it does, locks
// the page.
inline void GuardDoneButton(frmTarvix& main, forms::CommandButton& done, std::function<bool()> leaving) {
  const auto handler = done.Click;
  done.Click = [&main, handler, leaving] {
    if (!leaving()) return;
    main.EnableProcButtons(false);
    handler();
  };
}

}  // namespace tarvix
