#include "program/Program.h"

namespace tarvix {

Program::Program(Platform& platform)
    : platform_(platform), waits_(platform), tables_(platform), mainWindow_(platform, waits_, flags_, tables_) {}

void Program::Start() { mainWindow_.Form_Load(); }

}  // namespace tarvix
