// Writing a whole file in one go: a long program is written as many
// portions, and each costs its system calls. Reading a small file whole,
// refusing what is not a regular file.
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

// A file read whole, or why it was not.
struct RegularFileText {
  std::string Text;
  std::string Problem;   // the system's own words, or what the file is; empty when read
  bool Missing = false;  // nothing at the path (Problem says so too)
};

// Reads the regular file at `path` whole when it holds at most `limit`
// bytes. A directory, a FIFO or a device is refused before a byte is read:
// a FIFO without a writer would wait for ever and a device may never end.
RegularFileText ReadRegularFile(const std::string& path, std::size_t limit);

}  // namespace varnolith
