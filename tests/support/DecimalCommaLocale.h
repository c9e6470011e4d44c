#pragma once

#include <filesystem>

namespace tarvix::testing {

// While it lives, the C library formats and parses numbers with a decimal comma, as the Qt front end does on a
// German desktop (it takes the desktop's locale at start). The locale is compiled into a temporary folder, so the
// machine needs the locale sources (Debian package "locales") but no generated locale.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale();
  ~DecimalCommaLocale();
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // False when the locale could not be built or taken: a test must not pass without it.
  bool Active() const { return active_; }

 private:
  std::filesystem::path folder_;
  bool active_ = false;
};

}  // namespace tarvix::testing
