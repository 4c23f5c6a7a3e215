// Writing a whole file in one go: a long program is written as many
// portions, and each costs its system calls.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace varnolith {

// Creates or empties the file at `path` and writes the pieces into it, in
// order, in as few calls as the system allows. The error of the first call
// that failed; none when every piece was written and the file closed.
std::error_code WriteWholeFile(const std::string& path,
                               std::initializer_list<std::string_view> pieces);

}  // namespace varnolith
