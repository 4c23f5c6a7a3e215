// The job model: the tool-path table built from the drawing and the
// job-wide values every later stage reads. Created fresh for each job.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/short_text.h"

namespace varnolith {

// The widths of the record's text fields: longer codes are cut to them when read.
using ToolListText = ShortText<12>;      // two-digit tool groups
using CompensationText = ShortText<10>;  // "G41 "/"G42 " and an R word

// The texts side by side and the 16-bit codes together leave a record
// almost no padding: a job holds several records per entity.
struct PathRecord {           // one point of a tool path
  std::int16_t OpNumber = 0;  // operation group: OperationList index - 3
  float X = 0, Y = 0;         // drawing units
  float Depth = 0;            // Z of the cut; 97..105 select a Z reference
  float DValue = 0;           // D code, else polyline width or thickness
  std::int16_t GCode = 0;
  std::int16_t ToolNumber = 0;
  ToolListText ToolList;
  CompensationText Compensation;
  float GeomA = 0, GeomB = 0;  // meaning depends on Kind
  std::int16_t Kind = 0;       // negative: first record of a segment
  std::int16_t Mark = 0;       // -8 route start; on an arc's second record -1 = reversed
  std::int32_t Spindle = 0;    // S code; held in 32 bits
  float Feed = 0;
  float FeedFD = 0;
  float FeedFR = 0;
  float LeadLD = 0;
  float RampRO = 0;
  float RampRI = 0;
  float OZValue = 0;
  std::int16_t MCode = 0;
  std::int16_t Face = 0;
  std::int16_t EValue = 0;
  std::int16_t Sequence = 0;

  bool operator==(const PathRecord&) const = default;
};
// Tables of records are copied, moved and merged as plain memory.
static_assert(std::is_trivially_copyable_v<PathRecord>);

// Extent slots 1..5; slot 5 is the part border, 1..4 the side faces; 0 unused.
struct Extents {
  std::array<float, 6> MinX, MinY, MaxX, MaxY, Width, Height;
  Extents() {
    MinX.fill(9999999.0f);
    MinY.fill(9999999.0f);
    MaxX.fill(-9999999.0f);
    MaxY.fill(-9999999.0f);
    Width.fill(0.0f);
    Height.fill(0.0f);
  }
};

struct JobModel {
  JobModel() { PathTable.resize(1); }

  // Record 0 exists and carries no path; data records are 1..PathCount.
  std::vector<PathRecord> PathTable;
  int PathCount = 0;
  // 0 "BORDER", 1 "VBORE DRILLING", 2 "GROOVE", 3 "HBORE", then routing layers.
  std::vector<std::string> OperationList{"BORDER", "VBORE DRILLING", "GROOVE", "HBORE"};
  Extents Extent;

  float PartOriginX = 0, PartOriginY = 0;
  float PartThickness = 0;
  std::int16_t PanelFound = 0;
  bool DrawingInInches = false;
  float PointTolerance = 8e-4f;  // drawing units
  float DrawingScale = 1.0f;
  double Pi = 3.14159265358979323846;
  float RadPerDeg = static_cast<float>(3.14159265358979323846 / 180.0);
  float LeadLength = 0;  // drawing units
  float ZRampValue = 0;  // drawing units
  bool SynthesizeLeads = false;
  bool RampInOn = false;
  bool RampOutOn = false;
  bool LeadCodeSeen = false;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  bool OriginRight = false, OriginTop = false;
  bool CodeOff = false;
  std::int16_t FlagWord = 0;
  bool ArcSubstitution = false;

  std::string Description;
  std::vector<std::string> CncNotes;
  std::vector<std::string> GCode1Lines, GCode2Lines, GCode3Lines;
  // Drawing variables, numbered from 1; slot 0 unused.
  std::vector<std::string> VariableNames{std::string()}, VariableValues{std::string()};
  bool VariablesDefined = false;
  // Plain instruction texts and their positions, numbered from 1; slot 0 unused.
  std::vector<float> TagX{0.0f}, TagY{0.0f};
  std::vector<std::string> TagText{std::string()};
  int TagCount = 0;
  std::vector<std::string> OpTexts{std::string()};  // OP notes by number; slot 0 unused
  std::string CodeOverride;
  std::int16_t MaxSequence = 0;
  std::array<std::string, 51> PtsValues;  // 0 is the state: "", "OFF" or "ERROR"
  // This job's copy of the configured field names; PTS notes may name
  // empty entries 1..50 "FIELD" and their number.
  std::array<std::string, 51> PtsFieldNames;
};

}  // namespace varnolith
