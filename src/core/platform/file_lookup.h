// File names matched without regard to case, as drawings and job lists
// written on Windows expect, and the program's own directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnolith {

// The existing file or directory whose path matches `path` component by
// component without regard to case; "\" and "/" both separate components.
// An exact match is preferred; otherwise the first match in name order.
std::optional<std::string> FindPathNoCase(std::string_view path);

// `path` with every "\" turned into "/".
std::string NativePath(std::string_view path);

// $VARNOLITH_PROGRAM_DIR when set, else the running executable's directory;
// ends in "/".
std::string ProgramDirectory();

}  // namespace varnolith
