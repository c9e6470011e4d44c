#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tables/Tables.h"
#include "tests/support/TestPlatform.h"

namespace tarvix::testing {

// A tables module on a fresh program folder, with helpers for the files in it.
class TablesFixture : public ::testing::Test {
 protected:
  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(platform.Directory / name, std::ios::binary) << content;
  }
  std::string readFile(const std::string& name = "Tarvix.ini") {
    std::ifstream in(platform.Directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool fileExists(const std::string& name = "Tarvix.ini") { return std::filesystem::exists(platform.Directory / name); }

  // One start of the program: a fresh module on the same folder.
  Tables& start() {
    tables_.emplace_back(std::make_unique<Tables>(platform, platform.Directory));
    tables_.back()->InitTables();
    return *tables_.back();
  }

  TestPlatform platform;
  Tables tables{platform, platform.Directory};

 private:
  std::vector<std::unique_ptr<Tables>> tables_;
};

// The sections of a saved settings file as (name, text of the section with its header), in file order.
inline std::vector<std::pair<std::string, std::string>> savedSections(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> sections;
  std::size_t pos = 0;
  while (pos < file.size()) {
    std::size_t end = file.find("\r\n", pos);
    end = end == std::string::npos ? file.size() : end + 2;
    const std::string line = file.substr(pos, end - pos);
    if (line.size() > 3 && line.front() == '[')
      sections.emplace_back(line.substr(1, line.find(']') - 1), std::string());
    if (!sections.empty()) sections.back().second += line;
    pos = end;
  }
  return sections;
}

// The saved file limited to the named sections, in file order.
inline std::string onlySections(const std::string& file, const std::set<std::string>& names) {
  std::string out;
  for (const auto& [name, text] : savedSections(file))
    if (names.count(name) != 0) out += text;
  return out;
}

}  // namespace tarvix::testing
