#include "core/platform/file_lookup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/text_utils.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

// The entry of `dir` named `name` without regard to case.
std::optional<std::string> MatchInDirectory(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return name;
  const std::string wanted = UpperCase(name);
  std::vector<std::string> matches;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (UpperCase(entry) == wanted) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

DirectoryNames::DirectoryNames(const std::string& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    auto [first, added] = firstByUpperCase_.try_emplace(UpperCase(entry), entry);
    if (!added && entry < first->second) first->second = entry;
    names_.insert(std::move(entry));
  }
}

std::string DirectoryNames::Match(const std::string& name) const {
  if (names_.contains(name)) return name;
  const auto found = firstByUpperCase_.find(UpperCase(name));
  return found == firstByUpperCase_.end() ? name : found->second;
}

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::string> FindPathNoCase(std::string_view path) {
  const std::string native = NativePath(path);
  // No file name holds a NUL; the system would read the path as ending there.
  if (native.empty() || native.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  if (fs::exists(native, ec)) return native;

  const bool absolute = native.front() == '/';
  fs::path current = absolute ? fs::path("/") : fs::path();
  std::string result = absolute ? "/" : "";
  std::size_t start = absolute ? 1 : 0;
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    const std::string component = native.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    std::string found;
    if (component == "..") {
      found = component;
    } else {
      const auto match = MatchInDirectory(current, component);
      if (!match) return std::nullopt;
      found = *match;
    }
    current /= found;
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result += found;
  }
  if (EndsInSeparator(native) && !result.empty() && result.back() != '/') result.push_back('/');
  return result;
}

std::string ProgramDirectory() {
  if (const char* dir = std::getenv("VARNOLITH_PROGRAM_DIR"); dir != nullptr && *dir != '\0') {
    std::string out = NativePath(dir);
    if (out.back() != '/') out.push_back('/');
    return out;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string out = exe.parent_path().string();
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out;
}

std::string WindowsDirectory(std::string_view programDirectory) {
  const auto withSeparator = [](std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
  };
  if (const char* dir = std::getenv("WINDIR"); dir != nullptr && *dir != '\0') {
    return withSeparator(NativePath(dir));
  }
  std::string prefix;
  if (const char* wine = std::getenv("WINEPREFIX"); wine != nullptr && *wine != '\0') {
    prefix = wine;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    prefix = std::string(home) + "/.wine";
  }
  if (!prefix.empty()) {
    if (std::optional<std::string> found = FindPathNoCase(prefix + "/drive_c/windows")) {
      std::error_code ec;
      if (fs::is_directory(*found, ec)) return withSeparator(*found);
    }
  }
  return withSeparator(std::string(programDirectory));
}

}  // namespace varnolith
