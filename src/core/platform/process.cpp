#include "core/platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace varnolith {
namespace {

bool IsWindowsProgram(std::string_view name) {
  if (name.size() < 4) return false;
  std::string extension(name.substr(name.size() - 4));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".exe" || extension == ".bat" || extension == ".pif";
}

}  // namespace

std::optional<std::string> FindOnSearchPath(std::string_view name, std::string_view searchPath) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
    std::string dir(searchPath.substr(start, end - start));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + std::string(name);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string SystemSearchPath() {
  const char* path = std::getenv("PATH");
  return path == nullptr ? std::string() : std::string(path);
}

StartedProcess StartProcess(const std::vector<std::string>& argv, std::string_view searchPath) {
  if (argv.empty() || argv.front().empty()) return {0, "no program named"};
  std::vector<std::string> command;
  if (IsWindowsProgram(argv.front())) {
    const std::optional<std::string> wine = FindOnSearchPath("wine", searchPath);
    if (!wine) return {0, "wine, which runs Windows programs, was not found on PATH"};
    command.push_back(*wine);
    command.insert(command.end(), argv.begin(), argv.end());
  } else if (argv.front().find('/') == std::string::npos) {
    const std::optional<std::string> found = FindOnSearchPath(argv.front(), searchPath);
    if (!found) return {0, argv.front() + " was not found on PATH"};
    command.push_back(*found);
    command.insert(command.end(), argv.begin() + 1, argv.end());
  } else {
    command = argv;
  }
  std::vector<char*> pointers;
  pointers.reserve(command.size() + 1);
  for (std::string& word : command) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, command.front().c_str(), nullptr, nullptr,
                                      pointers.data(), environ);
      error != 0) {
    return {0, std::generic_category().message(error)};
  }
  return {child, {}};
}

void WaitForProcessEnd(ProcessId process) {
  if (process <= 0) return;
  int status = 0;
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace varnolith
