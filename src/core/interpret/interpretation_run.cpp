#include "core/interpret/interpretation_run.h"

#include <cmath>

#include "core/geometry/route_leads.h"
#include "core/interpret/cnc_notes.h"
#include "core/interpret/entity_loader.h"
#include "core/interpret/job_model.h"
#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"
#include "core/interpret/part_border.h"
#include "core/interpret/path_builder.h"
#include "core/interpret/path_table.h"
#include "core/interpret/route_chaining.h"
#include "core/job/number_text.h"
#include "core/output/program_writer.h"

namespace varnolith {
namespace {

constexpr float kMillimetresPerInch = 25.4f;

// Lead, ramp and offset values from the main window unless the drawing's
// notes give their own.
void ApplyWindowSettings(const Settings& settings, const NoteSettings& notes, JobModel& model) {
  const bool windowInInches = settings.MetIn != "Metric";
  model.LeadLength = static_cast<float>(ParseDrawingNumber(settings.LLen));
  if (windowInInches != model.DrawingInInches) {
    const float factor = model.DrawingInInches ? 1.0f / kMillimetresPerInch : kMillimetresPerInch;
    model.LeadLength *= factor;
    model.ZRampValue *= factor;
  }
  if (notes.LeadLength != 0) model.LeadLength = notes.LeadLength;
  if (notes.RampValue != 0) model.ZRampValue = notes.RampValue;

  switch (notes.Leads) {
    case NoteSwitch::Off:
      model.SynthesizeLeads = false;
      break;
    case NoteSwitch::On:
      model.SynthesizeLeads = true;
      break;
    case NoteSwitch::NotGiven:
      model.SynthesizeLeads = settings.FlgLL != 0;
      break;
  }
  if (notes.RampIn != NoteSwitch::NotGiven) model.RampInOn = notes.RampIn == NoteSwitch::On;
  if (notes.RampOut != NoteSwitch::NotGiven) model.RampOutOn = notes.RampOut == NoteSwitch::On;

  const auto ox = static_cast<float>(ParseDrawingNumber(settings.OSX));
  const auto oy = static_cast<float>(ParseDrawingNumber(settings.OSY));
  const auto oz = static_cast<float>(ParseDrawingNumber(settings.OSZ));
  if (ox != 0 || oy != 0 || oz != 0) {
    model.OffsetX = ox;
    model.OffsetY = oy;
    model.OffsetZ = oz;
  }
  if (notes.OffsetGiven) {
    model.OffsetX = notes.OffsetX;
    model.OffsetY = notes.OffsetY;
    model.OffsetZ = notes.OffsetZ;
  }
}

}  // namespace

void RunInterpretation(JobContext& job, DrawingEntities& drawing) {
  job.JobAborted = false;
  const Settings& settings = job.settings();
  JobModel model;
  model.PtsFieldNames = settings.PtsFieldNames;
  model.Pi = 4.0 * std::atan(1.0);
  model.RadPerDeg = static_cast<float>(model.Pi / 180.0);

  NoteSettings notes;
  if (!drawing.InstructionsLayer.empty()) {
    job.SetMeter(1, 100);
    if (!ReadNotes(job, drawing, model, notes)) return;
    ApplyRemaps(drawing, notes);
  }

  job.SetMeter(2, 1);
  model.LeadCodeSeen = false;
  model.OriginRight = false;
  model.OriginTop = false;
  ReplaceTwoLetterCodes(drawing, model);
  ClassifyAndSplitLayers(drawing, model);

  EntityLoader loader;
  PathBuilder builder;
  if (!ScanBorderAndOperations(job, drawing, model, loader)) return;
  DecideUnits(settings, model);
  WarnOfHeaderUnits(job, drawing, model);
  ApplyWindowSettings(settings, notes, model);
  ReadNamedLayerTexts(job, drawing, model);

  if (!model.CodeOff) {
    for (std::size_t op = 4; op < model.OperationList.size(); ++op) {
      if (!builder.BuildOperationPaths(job, drawing, model, loader, static_cast<int>(op))) return;
    }
    ReportUncutEntities(job, drawing, model);
    drawing.Reset();
    RemoveEmptySlots(model);
    if (model.PathCount != 0 && !ChainAndOrderRoutes(job, model)) return;

    job.SetMeter(2, 100);
    MoveIntoPartFrame(model);
    SynthesizeRouteLeads(job, model);
    MirrorForOriginCorner(model);
    WriteCncProgram(job, model);
  } else {
    job.report.ReportAppend("Code Generation Turned Off in Drawing");
  }
}

}  // namespace varnolith
