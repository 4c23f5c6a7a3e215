#include "core/settings/settings_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "core/base/number_text.h"
#include "core/platform/file_lookup.h"
#include "core/settings/ini_file.h"
#include "core/settings/setting_ranges.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

constexpr const char* kReadSection = "Configuration";
constexpr const char* kWriteSection = "ConFiguration";
std::string ValueOf(const CSimpleIniA& ini, std::string_view key) {
  return IniValue(ini, kReadSection, key).value_or(std::string());
}

int NumberOf(const std::string& text) {
  return static_cast<int>(RoundHalfEven(ParseDrawingNumber(text)));
}

std::string NumberText(int value) { return Str(value); }

// Keys in the order they are saved and loaded, with the control each fills.
struct KeyBinding {
  const char* key;
  std::string (*get)(const Settings&);
  void (*set)(Settings&, const std::string&);
};

#define TEXT_KEY(KEY, FIELD)                                   \
  KeyBinding {                                                 \
    KEY, [](const Settings& s) { return s.FIELD; },            \
        [](Settings& s, const std::string& v) { s.FIELD = v; } \
  }
#define NUMBER_KEY(KEY, FIELD)                                           \
  KeyBinding {                                                           \
    KEY, [](const Settings& s) { return NumberText(s.FIELD); },          \
        [](Settings& s, const std::string& v) { s.FIELD = NumberOf(v); } \
  }
#define OPTION_KEY(KEY, FIELD)                                                      \
  KeyBinding {                                                                      \
    KEY, [](const Settings& s) { return std::string(s.FIELD ? "True" : "False"); }, \
        [](Settings& s, const std::string& v) { s.FIELD = v == "True"; }            \
  }

const std::vector<KeyBinding>& ControlKeys() {
  static const std::vector<KeyBinding> keys{NUMBER_KEY("FormState", FormState),
                                            TEXT_KEY("DXFPath", DXFPath),
                                            TEXT_KEY("DestinationPath", GCodePath),
                                            NUMBER_KEY("LeadS", FlgLL),
                                            TEXT_KEY("LeadLength", LLen),
                                            TEXT_KEY("PrecisionMetric", PrcM),
                                            TEXT_KEY("PrecisionInch", PrcI),
                                            TEXT_KEY("Metric", MetIn),
                                            TEXT_KEY("OffsetX", OSX),
                                            TEXT_KEY("OffsetY", OSY),
                                            TEXT_KEY("OffsetZ", OSZ),
                                            OPTION_KEY("AutoStartTemp", AS1),
                                            OPTION_KEY("AutoStartBatch", AS2),
                                            NUMBER_KEY("GraphicAfterAuto", GAAP),
                                            NUMBER_KEY("GraphicAfterMan", GAMP),
                                            NUMBER_KEY("PauseForMessages", PFM),
                                            NUMBER_KEY("TipsEnable", Tips),
                                            TEXT_KEY("RadiusLimit", RadLim),
                                            TEXT_KEY("GraphicDelay", GRDly)};
  return keys;
}

#undef TEXT_KEY
#undef NUMBER_KEY
#undef OPTION_KEY

// Saves with CR LF line ends, as every file the program writes.
void SaveIni(const CSimpleIniA& ini, const std::string& file) {
  const std::optional<std::string> text = IniFileText(ini);
  if (!text) return;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text->data(), static_cast<std::streamsize>(text->size()));
}

}  // namespace

std::string SettingsFilePath(std::string_view programDirectory) {
  const std::string wanted = std::string(programDirectory) + "QVT.INI";
  return FindPathNoCase(wanted).value_or(wanted);
}

std::string ReadSetting(const std::string& file, std::string_view key) {
  CSimpleIniA ini;
  LoadIni(file, ini);  // a file that cannot be read leaves every key missing
  return ValueOf(ini, key);
}

void WriteSetting(const std::string& file, std::string_view key, std::string_view value) {
  CSimpleIniA ini;
  LoadIni(file, ini);
  ini.SetValue(kWriteSection, std::string(key).c_str(), std::string(value).c_str());
  SaveIni(ini, file);
}

std::vector<std::string> LoadSettings(const std::string& file, Settings& settings) {
  CSimpleIniA ini;
  std::vector<std::string> problems;
  if (std::string problem = LoadIni(file, ini); !problem.empty()) {
    problems.push_back(std::move(problem));
  } else if (std::error_code ec; fs::exists(file, ec) && ini.GetSection(kReadSection) == nullptr) {
    // An empty file or one of other sections: the user means a settings
    // file, and this one gives nothing.
    problems.emplace_back("no [Configuration] section");
  }
  for (const KeyBinding& binding : ControlKeys()) binding.set(settings, ValueOf(ini, binding.key));
  for (std::size_t column = 3; column <= 6; ++column) {
    settings.ListColumnWidth.at(column) = ValueOf(ini, "ListColumnWidth" + std::to_string(column));
  }
  settings.InchMetricX = ValueOf(ini, "InchMetricX");
  settings.InchMetricY = ValueOf(ini, "InchMetricY");
  for (std::string& refused : RefuseUnusableValues(settings))
    problems.push_back(std::move(refused));
  if (settings.PrcM.empty()) settings.PrcM = "2";
  if (settings.PrcI.empty()) settings.PrcI = "3";
  if (ParseDrawingNumber(settings.GRDly) == 0) settings.GRDly = ".5";
  return problems;
}

void SaveSettings(const std::string& file, const Settings& settings) {
  CSimpleIniA ini;
  LoadIni(file, ini);
  for (const KeyBinding& binding : ControlKeys()) {
    ini.SetValue(kWriteSection, binding.key, binding.get(settings).c_str());
  }
  SaveIni(ini, file);
}

}  // namespace varnolith
