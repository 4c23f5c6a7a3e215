#include "core/platform/process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "support/test_directory.h"

extern char** environ;

namespace varnolith {
namespace {

TEST(WaitForProcessEnd, ReturnsOnceTheProcessHasEndedAndReleasesIt) {
  TestDirectory dir;
  const std::string script = "sleep 0.2; echo done > '" + dir.Dir() + "ended'";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  WaitForProcessEnd(child);
  EXPECT_EQ(dir.Read("ended"), "done\n");
  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);  // already released
  EXPECT_EQ(errno, ECHILD);
  WaitForProcessEnd(0);  // none started: returns at once
}

}  // namespace
}  // namespace varnolith
