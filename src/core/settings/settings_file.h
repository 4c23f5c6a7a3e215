// The settings file QVT.INI: carries the window controls' values from one
// run of the program to the next. Section and key names are case-blind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"

namespace varnolith {

// QVT.INI in the program directory, found without regard to case.
std::string SettingsFilePath(std::string_view programDirectory);

// The key's value in section Configuration; empty when the key is missing,
// empty or "END.-", and when the file cannot be read.
std::string ReadSetting(const std::string& file, std::string_view key);
// Writes the key into section Configuration, creating file and section as
// needed; a failed write is not reported.
void WriteSetting(const std::string& file, std::string_view key, std::string_view value);

// Reads the nineteen control keys, the column widths and the inch/metric
// limits into `settings`, then applies the precision and delay fallbacks.
// Gives back what was wrong: a file that cannot be read as a settings file
// (every key then reads as missing, as for a missing file) or values a
// conversion cannot use (each then reads as missing), one text each.
[[nodiscard]] std::vector<std::string> LoadSettings(const std::string& file, Settings& settings);
// Writes the nineteen control keys in their order.
void SaveSettings(const std::string& file, const Settings& settings);

}  // namespace varnolith
