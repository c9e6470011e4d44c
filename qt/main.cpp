#include <QApplication>

#include "program/Program.h"
#include "qt/QtPlatform.h"

// The one place that builds and wires everything. The program ends through the platform's EndProgram (Quit, or
// the main window's close box), never by leaving the event loop.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setQuitOnLastWindowClosed(false);
  tarvix::qt::QtPlatform platform;
  tarvix::Program program(platform);
  program.Start();
  return QApplication::exec();
}
