#include "core/settings/ini_file.h"

namespace varnolith {
namespace {

constexpr std::string_view kAbsent = "END.-";

}  // namespace

bool LoadIni(const std::string& file, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  return ini.LoadFile(file.c_str()) >= 0;
}

std::optional<std::string> IniValue(const CSimpleIniA& ini, const char* section,
                                    std::string_view key) {
  const char* value = ini.GetValue(section, std::string(key).c_str(), nullptr);
  if (value == nullptr || value == kAbsent) return std::nullopt;
  return std::string(value);
}

}  // namespace varnolith
