// Reading the settings file as the profile functions do; shared by the
// settings sections' readers and writers, not by other subsystems.
#pragma once

// Header-only, plain char names and values: no library and no
// wide-character converter (which would bring ICU) to link.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <optional>
#include <string>
#include <string_view>

namespace varnolith {

// Loads the file into `ini` (case-blind names, one value per key). Why the
// file cannot be read as a settings file, empty when it can; `ini` is then
// left empty. A missing file reads as an empty one.
std::string LoadIni(const std::string& file, CSimpleIniA& ini);

// The key's value in `section`; nothing when the key is absent or holds
// "END.-", the marker the profile functions return for a missing key.
std::optional<std::string> IniValue(const CSimpleIniA& ini, const char* section,
                                    std::string_view key);

// The text of the file `ini` holds, each line ended with CR LF as in every
// file the program writes; nothing when it cannot be formed.
std::optional<std::string> IniFileText(const CSimpleIniA& ini);

}  // namespace varnolith
