#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ItemReader.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // What a reader of the file gets: its items.
  static std::vector<std::string> items(std::string content) {
    ItemReader reader(std::move(content));
    std::vector<std::string> all;
    while (auto item = reader.ReadItem()) all.push_back(*item);
    return all;
  }

  // Stops the save before each of its steps in turn, as a kill would, and looks at the file each time; ends with a
  // save that runs through.
  void stopAtEveryStep(const std::string& oldText, const std::string& newText, const std::string& name) {
    for (int allowedSteps = 0;; ++allowedSteps) {
      write(file, oldText);
      int steps = 0;
      bool stopped = false;
      const std::string error = WriteRegularFile(file, newText, [&] {
        stopped = steps == allowedSteps;
        return steps++ < allowedSteps;
      });
      const auto left = items(read(file));
      EXPECT_TRUE(left == items(oldText) || left == items(newText))
          << name << ", stopped before step " << allowedSteps + 1 << ": the file holds\n" << read(file);
      if (!stopped) {
        EXPECT_EQ(error, "") << name;
        EXPECT_EQ(read(file), newText) << name;
        EXPECT_FALSE(fs::exists(platform.Directory / "Tarvix.ini.tmp")) << name;
        return;
      }
    }
  }

  testing::TestPlatform platform;
  const fs::path file = platform.Directory / "Tarvix.ini";
};

const std::string kOld = "[Comms]\r\nCALPort=2\r\nDPMPort=1\r\nSwitch=1\r\n[Gains]\r\nDC.19=3.296\r\n";
const struct {
  const char* name;
  std::string newText;
} kSaves[] = {
    {"shorter", "[Comms]\r\nCALPort=0\r\n"},
    {"longer", kOld + "[SFNames]\r\nDC=kpz1.dpm\r\nAC=kpz2_1.dpm\r\n"},
    {"same length", "[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=0\r\n[Gains]\r\nDC.19=3.500\r\n"},
};

// A kill at any moment of a save leaves the old settings or the new ones: a file cut short first (0 bytes after a
// kill) loses every learned value.
TEST_F(RegularFileTest, ASaveStoppedAtAnyStepLeavesTheOldOrTheNewText) {
  for (const auto& save : kSaves) stopAtEveryStep(kOld, save.newText, save.name);
}

TEST_F(RegularFileTest, ASaveInPlaceStoppedAtAnyStepLeavesTheOldOrTheNewText) {
  write(file, kOld);
  fs::permissions(file, fs::perms::all);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  testing::AsOrdinaryUser(platform.Directory, readOnly, [&] {
    for (const auto& save : kSaves) stopAtEveryStep(kOld, save.newText, save.name);
  });
}

// A save compares only a file of the new text's length with it: one that begins with the new text and goes on is
// no equal.
TEST_F(RegularFileTest, AFileIsLeftAloneOnlyWhenItHoldsExactlyTheNewText) {
  const std::string text = "[Comms]\r\nCALPort=0\r\n";
  for (const std::string& old : {text, text + "DPMPort=1\r\n", text.substr(0, text.size() - 1)}) {
    write(file, old);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(WriteRegularFile(file, text), old == text ? "" : "the file is write-protected") << old;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// Every writer keeps to the operator's write protection, for root too (the suite runs as root, which may open the
// file for writing all the same); reading is unchanged.
TEST_F(RegularFileTest, AWriteProtectedFileIsNeverWritten) {
  const fs::path records = platform.Directory / "unit.vfy";
  write(file, kOld);
  write(records, "+11111-22222");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file, readOnly);
  fs::permissions(records, readOnly);
  std::string failure;
  EXPECT_EQ(WriteRegularFile(file, "[Comms]\r\nCALPort=0\r\n"), "the file is write-protected");
  EXPECT_EQ(WriteIntoRegularFile(records, 0, "+80000", ' '), "the file is write-protected");
  EXPECT_EQ(UpdatableFileSize(records, failure), std::nullopt);
  EXPECT_EQ(failure, "the file is write-protected");
  EXPECT_EQ(read(file), kOld);
  EXPECT_EQ(read(records), "+11111-22222");
  EXPECT_EQ(ReadRegularFile(records, failure), "+11111-22222");
}

// A folder others may write: a link planted under the temporary file's name would take the settings to its target,
// and the settings file would become that link.
TEST_F(RegularFileTest, ALinkPlantedUnderTheTemporaryNameIsNeverWrittenThrough) {
  const fs::path victim = platform.Directory / "victim";
  write(victim, "keep me");
  write(file, kOld);
  fs::create_symlink(victim, platform.Directory / "Tarvix.ini.tmp");
  EXPECT_EQ(WriteRegularFile(file, "[Comms]\r\nCALPort=0\r\n"), "");
  EXPECT_EQ(read(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(read(file), "[Comms]\r\nCALPort=0\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(platform.Directory / "Tarvix.ini.tmp")));
}

}  // namespace
}  // namespace tarvix
