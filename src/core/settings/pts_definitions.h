// Parts-list field definitions: the names PTS notes refer to, and the
// parts-list file's default place, name and units, from section PTSDATA
// of the settings file.
#pragma once

#include <string>

#include "core/settings/settings.h"

namespace varnolith {

// Empties `PtsFieldNames`, fills entries 0..50 from keys Field0..Field50
// (blanks removed, upper case) and sets `PTSPath`, `PTSName` and
// `PTSMetric` from Path, Name and Unit. An absent key leaves its target as
// it was; an unreadable file reads as every key absent.
void ReadPtsDefinitions(const std::string& settingsFile, Settings& settings);

}  // namespace varnolith
