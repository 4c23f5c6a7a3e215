#include "core/platform/process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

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

// How a program is found and started: a Windows program through wine, a
// bare name on the search path, a path as it stands; arguments reach the
// program unread by any shell.
struct StartCase {
  const char* name;
  std::vector<std::string> argv;  // "@" starts a word with the test directory
  const char* searchPath;         // likewise, each "@"
  const char* started;            // what the program noted; nullptr: not started
  const char* problem;
};

class StartProcessCase : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartProcessCase, StartsOrSaysWhyNot) {
  const StartCase& c = GetParam();
  TestDirectory dir;
  const auto expand = [&dir](std::string word) {
    for (std::size_t at = word.find('@'); at != std::string::npos;
         at = word.find('@', at + dir.Dir().size())) {
      word.replace(at, 1, dir.Dir());
    }
    return word;
  };
  const auto script = [&dir](const std::string& name, const std::string& body, mode_t mode) {
    dir.Write(name, "#!/bin/sh\n" + body);
    ::chmod((dir.Path() / name).c_str(), mode);
  };
  script("bin/wine", "echo wine >> '" + dir.Dir() + "noted'; exec \"$@\"\n", 0755);
  const std::string note = "printf '%s|' \"$@\" >> '" + dir.Dir() + "noted'\n";
  script("bin/editor", note, 0755);
  script("bin/Viewer.EXE", note, 0755);
  script("plain", note, 0644);

  std::vector<std::string> argv;
  for (const std::string& word : c.argv) argv.push_back(expand(word));
  const StartedProcess started = StartProcess(argv, expand(c.searchPath));
  WaitForProcessEnd(started.Process);

  EXPECT_EQ(started.Process != 0, c.started != nullptr);
  EXPECT_EQ(started.Problem, c.problem);
  EXPECT_EQ(dir.Read("noted"), c.started == nullptr ? "" : c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartProcessCase,
    ::testing::Values(
        StartCase{"WindowsProgramThroughWine",
                  {"@bin/Viewer.EXE", "S N", "$HOME;x"},
                  "@bin",
                  "wine\nS N|$HOME;x|",
                  ""},
        StartCase{"NoWine",
                  {"@bin/Viewer.EXE"},
                  "@none",
                  nullptr,
                  "wine, which runs Windows programs, was not found on PATH"},
        StartCase{"BareNameOnTheSearchPath", {"editor", "one two"}, "@none:@bin", "one two|", ""},
        StartCase{"BareNameNowhere", {"editor"}, "@none", nullptr, "editor was not found on PATH"},
        StartCase{"NotExecutable", {"@plain"}, "@bin", nullptr, "Permission denied"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
