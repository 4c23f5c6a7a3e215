// File names matched without regard to case, as drawings and job lists
// written on Windows expect, and the program's own directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace varnolith {

// The existing file or directory whose path matches `path` component by
// component without regard to case; "\" and "/" both separate components.
// An exact match is preferred; otherwise the first match in name order.
// A path holding a NUL matches nothing.
std::optional<std::string> FindPathNoCase(std::string_view path);

// The entries of one directory listed once, for matching many names in it
// without regard to case: a long program is written as thousands of
// portions into one destination.
class DirectoryNames {
 public:
  explicit DirectoryNames(const std::string& dir);
  // The entry named `name` whatever its case, as FindPathNoCase matches the
  // last component of a path; `name` itself when there is none.
  std::string Match(const std::string& name) const;

 private:
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string, std::string> firstByUpperCase_;
};

// `path` with every "\" turned into "/".
std::string NativePath(std::string_view path);

// $VARNOLITH_PROGRAM_DIR when set, else the running executable's directory;
// ends in "/".
std::string ProgramDirectory();

// Where Windows programs run through wine keep their system-wide settings:
// $WINDIR when set, else the windows directory of the Wine prefix
// ($WINEPREFIX, or ~/.wine) when it is there, else `programDirectory`.
// Ends in "/".
std::string WindowsDirectory(std::string_view programDirectory);

}  // namespace varnolith
