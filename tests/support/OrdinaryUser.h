#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace tarvix::testing {

// Permission bits do not stop root: a check that needs them runs in a child process of an ordinary user, with
// `folder` given `perms` for the check and all its owner's rights again after it.
inline void AsOrdinaryUser(const std::filesystem::path& folder, std::filesystem::perms perms,
                           const std::function<void()>& check) {
  std::filesystem::permissions(folder, perms);
  if (::geteuid() != 0) {
    check();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    if (dropped) check();
    ::_exit(dropped && !::testing::Test::HasFailure() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check as an ordinary user failed";
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

}  // namespace tarvix::testing
