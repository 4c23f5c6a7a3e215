#include "core/settings/ini_file.h"

#include <algorithm>

#include "core/platform/regular_file.h"

namespace varnolith {
namespace {

constexpr std::string_view kAbsent = "END.-";
// A settings file holds a few dozen short lines; anything much larger is
// something else given by mistake.
constexpr std::size_t kLargestSettingsFile = 1 << 20;
constexpr std::size_t kShownLineLength = 40;

// A line the profile functions would read: blank, a comment, a [section]
// or key=value. Anything else means the file is not a settings file.
bool IsSettingsLine(std::string_view line) {
  constexpr std::string_view kSpace = " \t\r";
  if (line.find('\0') != std::string_view::npos) return false;
  const std::size_t first = line.find_first_not_of(kSpace);
  if (first == std::string_view::npos || line[first] == ';' || line[first] == '#') return true;
  line = line.substr(first, line.find_last_not_of(kSpace) + 1 - first);
  if (line[0] == '[') return line.find(']') != std::string_view::npos;
  const std::size_t equals = line.find('=');
  return equals != std::string_view::npos && equals > 0;
}

// Why `text` is not a settings file: the first line that is not a setting.
std::string SettingsTextProblem(std::string_view text) {
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (!IsSettingsLine(line)) {
      if (line.ends_with('\r')) line.remove_suffix(1);
      return "line " + std::to_string(number) +
             " is not a setting: " + std::string(line.substr(0, kShownLineLength));
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string LoadIni(const std::string& file, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  const RegularFileText read = ReadRegularFile(file, kLargestSettingsFile);
  if (read.Missing) return {};
  std::string problem = read.Problem.empty() ? SettingsTextProblem(read.Text) : read.Problem;
  if (problem.empty() && ini.LoadData(read.Text.data(), read.Text.size()) < 0) {
    problem = "cannot be read as a settings file";
  }
  if (!problem.empty()) ini.Reset();
  return problem;
}

std::optional<std::string> IniValue(const CSimpleIniA& ini, const char* section,
                                    std::string_view key) {
  const char* value = ini.GetValue(section, std::string(key).c_str(), nullptr);
  if (value == nullptr || value == kAbsent) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> IniFileText(const CSimpleIniA& ini) {
  std::string text;
  if (ini.Save(text) < 0) return std::nullopt;
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

}  // namespace varnolith
