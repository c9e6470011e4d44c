#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "links/RangeMeasurement.h"
#include "tables/Tables.h"
#include "tests/links/MeterLinkFixture.h"

namespace tarvix {

// The range measurement on a meter at the far end of its own port (the wire-level emulator), with the tables of a
// fresh program folder, in virtual time.
class RangeFixture : public MeterLinkFixture {
 protected:
  RangeFixture() {
    openPort();
    tables.InitTables();
  }

  void selectBoard(int scType, int tab) {
    tables.CurrentSCType = scType;
    tables.CurrentTab = tab;
  }

  // The meter's next display texts, one per reading; after them it shows the last one.
  void scriptDisplay(std::initializer_list<std::string> texts) {
    for (const auto& t : texts) emulator.ScriptNextReply(t + "\r");
    emulator.DisplayText = *(texts.end() - 1);
  }

  // How often the meter got this command.
  int sent(const std::string& command) const {
    const auto commands = emulator.Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
  }
  int readingsTaken() const { return sent("B1"); }

  // The commands that wrote words, in order.
  std::vector<std::string> wordWrites() const {
    std::vector<std::string> writes;
    for (const auto& c : emulator.Commands()) {
      if (!c.empty() && c.front() == 'W') writes.push_back(c);
    }
    return writes;
  }

  Tables tables{platform, platform.Directory};
  RangeMeasurement range{waits, flags, meter, tables};
};

}  // namespace tarvix
