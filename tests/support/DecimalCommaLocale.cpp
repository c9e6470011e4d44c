/*
 * Compiles a de_DE locale with localedef into a per-process temporary folder, points LOCPATH at it
 * and switches the whole C library to it; the destructor returns to the "C" locale and removes the
 * folder.
 */
#include "tests/support/DecimalCommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tarvix::testing {

namespace {

constexpr const char* kLocale = "de_DE.UTF-8";

}  // namespace

DecimalCommaLocale::DecimalCommaLocale()
    : folder_(std::filesystem::temp_directory_path() / ("tarvix-locale-" + std::to_string(::getpid()))) {
  std::filesystem::create_directories(folder_);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder_ / kLocale).string() + "' >/dev/null 2>&1";
  // When localedef fails, active_ stays false and the process locale is left as it was.
  if (std::system(command.c_str()) != 0) return;
  ::setenv("LOCPATH", folder_.c_str(), 1);
  // Active only if the locale was taken and its decimal sign really is a comma.
  active_ = std::setlocale(LC_ALL, kLocale) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

DecimalCommaLocale::~DecimalCommaLocale() {
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace tarvix::testing
