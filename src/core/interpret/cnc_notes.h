// CNC notes and named-layer texts: the instructions a drawing carries as
// TEXT entities, which set the program name, description, scale, leads,
// ramps, offsets, variables, tags and layer remaps of the conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"
#include "core/model/job_model.h"
#include "core/settings/settings.h"

namespace varnolith {

enum class NoteSwitch : std::int8_t { NotGiven, On, Off };

struct LayerRename {
  std::string OldName;  // compared with the record's compacted layer
  std::string NewName;
};

struct ColourRule {
  std::string Key;     // read as a number and compared with the record's Color
  std::string Target;  // layer given to the matching records, no leading blanks
};

// What the notes of one drawing say about the settings of its run; the run
// weighs them against the main window's values. Fresh for every job.
struct NoteSettings {
  NoteSwitch Leads = NoteSwitch::NotGiven;  // LEAD=ON / LEAD=OFF
  float LeadLength = 0;                     // drawing units; 0 when no note gave one
  float RampValue = 0;                      // ZRAMP, drawing units; 0 when not given
  NoteSwitch RampIn = NoteSwitch::NotGiven;
  NoteSwitch RampOut = NoteSwitch::NotGiven;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;  // OFFSET note, not converted between units
  bool OffsetGiven = false;
  std::vector<LayerRename> Renames;     // LAYER notes in drawing order
  std::vector<ColourRule> ColourRules;  // COLOR notes in drawing order
};

// Reads the notes: the texts of every record whose layer contains the
// instructions layer. Does nothing when the drawing has no instructions
// title. Returns false, with a report line, `JobAborted` set and the
// drawing among the failed files, when a note holds a value the
// conversion cannot use.
[[nodiscard]] bool ReadNotes(JobContext& job, DrawingEntities& drawing, JobModel& model,
                             NoteSettings& notes);

// Applies the LAYER renames, then the COLOR rules, to the records' layers;
// a recoloured polyline takes its vertices and its SEQEND along.
void ApplyRemaps(DrawingEntities& drawing, const NoteSettings& notes);

// Reads the texts of the NAME, DESCR, BORDER ("DESC" texts), CNCNOT and
// GCODE1..GCODE3 layers (not when code generation is off), then reports
// the program name taken and the description.
void ReadNamedLayerTexts(JobContext& job, const DrawingEntities& drawing, JobModel& model);

// Lead, ramp and offset values from the main window's settings unless the
// drawing's notes give their own, converted to the drawing's unit.
void ApplyWindowSettings(const Settings& settings, const NoteSettings& notes, JobModel& model);

}  // namespace varnolith
