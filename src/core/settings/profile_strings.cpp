#include "core/settings/profile_strings.h"

#include <optional>

#include "core/platform/whole_file.h"
#include "core/settings/ini_file.h"

namespace varnolith {
namespace {

// A key's value is one line: a line break from a drawing's text must not
// start a key of its own.
std::string OneLine(std::string value) {
  for (char& c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return value;
}

}  // namespace

std::string WriteProfileStrings(const std::string& file, const std::vector<ProfileString>& keys) {
  CSimpleIniA ini;
  // What cannot be read would be lost by writing the keys alone.
  if (std::string problem = LoadIni(file, ini); !problem.empty()) return problem;
  ini.SetSpaces(false);  // "Key=Value", as the profile functions write
  for (const ProfileString& key : keys) {
    if (ini.SetValue(key.Section.c_str(), key.Key.c_str(), OneLine(key.Value).c_str()) < 0) {
      return "cannot set " + key.Key;
    }
  }
  const std::optional<std::string> text = IniFileText(ini);
  if (!text) return "cannot be formed as a settings file";
  if (const std::error_code error = ReplaceWholeFile(file, {*text}); error) return error.message();
  return {};
}

}  // namespace varnolith
