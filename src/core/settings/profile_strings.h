// Keys written into another program's settings file, as the profile
// functions write them: the file, its sections and keys made as needed,
// names matched without regard to case, everything else left as it was.
#pragma once

#include <string>
#include <vector>

namespace varnolith {

struct ProfileString {
  std::string Section;
  std::string Key;
  std::string Value;
};

// Sets the keys in `file` in the order given: a key already there keeps its
// place, a new one follows the last of its section, a new section comes
// last; control characters in a value become blanks. The file is replaced
// whole, so a failure leaves it as it was; a file that cannot be read as a
// settings file is not touched. Empty when written, else why not.
std::string WriteProfileStrings(const std::string& file, const std::vector<ProfileString>& keys);

}  // namespace varnolith
