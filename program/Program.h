#pragma once

#include "links/LinkFlags.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "platform/Platform.h"
#include "tables/Tables.h"

namespace tarvix {

// Owns one instance of every module and wires them; nothing else in the program is global, so a test builds a
// fresh Program and cannot leak state into the next.
class Program {
 public:
  explicit Program(Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the main window's load handler: modules initialised, window shown, set-up page open.
  void Start();

  frmTarvix& MainWindow() { return mainWindow_; }
  Waits& waits() { return waits_; }
  LinkFlags& flags() { return flags_; }
  Tables& tables() { return tables_; }

 private:
  Platform& platform_;
  Waits waits_;
  LinkFlags flags_;
  Tables tables_;
  frmTarvix mainWindow_;
};

}  // namespace tarvix
