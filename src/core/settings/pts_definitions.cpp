#include "core/settings/pts_definitions.h"

#include "core/base/text_utils.h"
#include "core/settings/ini_file.h"

namespace varnolith {
namespace {

constexpr const char* kSection = "PTSDATA";

}  // namespace

void ReadPtsDefinitions(const std::string& settingsFile, Settings& settings) {
  CSimpleIniA ini;
  LoadIni(settingsFile, ini);
  for (std::size_t field = 0; field < settings.PtsFieldNames.size(); ++field) {
    const auto name = IniValue(ini, kSection, "Field" + std::to_string(field));
    settings.PtsFieldNames[field] = name ? UpperCase(CompactText(*name)) : std::string();
  }
  if (const auto path = IniValue(ini, kSection, "Path")) settings.PTSPath = *path;
  if (const auto name = IniValue(ini, kSection, "Name")) settings.PTSName = *name;
  if (const auto unit = IniValue(ini, kSection, "Unit")) {
    settings.PTSMetric = ContainsNoCase(*unit, "M");
  }
}

}  // namespace varnolith
