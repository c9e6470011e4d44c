#pragma once

#include <functional>

#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"

namespace tarvix {

// Puts a page's own check in front of the main window's handler of the page's Done button, which puts the output to
// standby and moves on: nothing on the page, and no procedure button, may act inside that standby's waits.
// `leaving` says whether the click counts and, when it does, locks the page.
inline void GuardDoneButton(frmTarvix& main, forms::CommandButton& done, std::function<bool()> leaving) {
  const auto handler = done.Click;
  done.Click = [&main, handler, leaving] {
    if (!leaving()) return;
    main.EnableProcButtons(false);
    handler();
  };
}

}  // namespace tarvix
