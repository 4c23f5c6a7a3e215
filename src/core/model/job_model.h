// The job model: the tool-path table built from the drawing and the
// job-wide values every later stage reads. Created fresh for each job.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/path_table.h"

namespace varnolith {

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
  varnolith::PathTable PathTable;  // the tool paths, point by point
  // 0 "BORDER", 1 "VBORE DRILLING", 2 "GROOVE", 3 "HBORE", then routing layers.
  std::vector<std::string> OperationList{"BORDER", "VBORE DRILLING", "GROOVE", "HBORE"};
  Extents Extent;

  float PartOriginX = 0, PartOriginY = 0;
  float PartThickness = 0;
  std::int16_t PanelFound = 0;
  bool DrawingInInches = false;
  float PointTolerance = 8e-4f;  // drawing units
  float DrawingScale = 1.0f;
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
