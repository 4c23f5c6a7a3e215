#include "core/job/conversion_job.h"

#include <exception>
#include <optional>
#include <string>

#include "core/base/text_utils.h"
#include "core/dxf/dxf_reader.h"
#include "core/geometry/route_leads.h"
#include "core/interpret/cnc_notes.h"
#include "core/interpret/entity_loader.h"
#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"
#include "core/interpret/part_border.h"
#include "core/interpret/path_builder.h"
#include "core/interpret/route_chaining.h"
#include "core/job/program_check.h"
#include "core/model/job_model.h"
#include "core/model/path_table.h"
#include "core/output/coordinate_format.h"
#include "core/output/program_writer.h"
#include "core/platform/file_lookup.h"

namespace varnolith {
namespace {

std::string CutBeforeDxf(std::string text) {
  const std::size_t at = FindNoCase(text, ".DXF");
  if (at != std::string::npos) text.erase(at);
  return text;
}

// The road of one drawing, once it is known to exist, up to its routes in
// the part frame: read, interpret, chain. False when there is nothing more
// to do: a stage gave up (it has reported why and set `JobAborted`), or the
// drawing turned code generation off. A drawing without ENTITIES goes on
// with an empty table, which has no border, so that its failure names the
// drawing's real path.
bool InterpretDrawing(JobContext& job, JobModel& model) {
  DrawingEntities drawing;
  if (ReadDxf(job, job.JobDxfFile, drawing) == DxfRead::Ended) return false;

  const Settings& settings = job.settings();
  model.PtsFieldNames = settings.PtsFieldNames;

  NoteSettings notes;
  if (!drawing.InstructionsLayer.empty()) {
    job.SetMeter(1, 100);
    if (!ReadNotes(job, drawing, model, notes)) return false;
    ApplyRemaps(drawing, notes);
  }

  job.SetMeter(2, 1);
  model.LeadCodeSeen = false;
  model.OriginRight = false;
  model.OriginTop = false;
  ReplaceTwoLetterCodes(drawing, model);
  ClassifyAndSplitLayers(drawing, model);

  EntityLoader loader;
  if (!ScanBorderAndOperations(job, drawing, model, loader)) return false;
  DecideUnits(settings, model);
  WarnOfHeaderUnits(job, drawing, model);
  ApplyWindowSettings(settings, notes, model);
  ReadNamedLayerTexts(job, drawing, model);
  if (model.CodeOff) {
    job.CodeOff = true;
    job.report.ReportAppend("Code Generation Turned Off in Drawing");
    return false;
  }

  PathBuilder builder;
  for (std::size_t op = 4; op < model.OperationList.size(); ++op) {
    if (!builder.BuildOperationPaths(job, drawing, model, loader, static_cast<int>(op))) {
      return false;
    }
  }
  ReportUncutEntities(job, drawing, model);
  drawing.Reset();  // the paths hold all that is left to do
  model.PathTable.RemoveEmptySlots();
  if (model.PathTable.Count() != 0 && !ChainAndOrderRoutes(job, model)) return false;

  job.SetMeter(2, 100);
  MoveIntoPartFrame(model);
  return true;
}

// The routes as drawn, for the gouge check; nothing when the program
// cannot be written anyway.
DrawnRoutes DrawnRoutesOfModel(JobContext& job, const JobModel& model) {
  const std::optional<CoordinateFormat> format =
      ReadCoordinateFormat(job.settings(), model.DrawingInInches);
  return format ? DrawnRoutesOf(model, *format) : DrawnRoutes();
}

// The whole road: the routes get their leads and are written, and the
// program written is checked against the routes as drawn.
void ConvertDrawing(JobContext& job) {
  JobModel model;
  if (!InterpretDrawing(job, model)) return;
  const DrawnRoutes drawn = DrawnRoutesOfModel(job, model);
  SynthesizeRouteLeads(job, model);
  MirrorForOriginCorner(model);
  WriteCncProgram(job, model);
  if (!job.JobAborted) ReportGouges(job, drawn);
}

// The job values of a drawing: its path, name, directory and program name.
void SetJobValues(JobContext& job, std::string_view dxfPart, std::string_view outputPart) {
  job.JobDxfName = FileNamePart(dxfPart);
  job.JobOutputName = CutBeforeDxf(std::string(outputPart.empty() ? job.JobDxfName : outputPart));
  job.JobDxfFile = std::string(dxfPart);
  if (!ContainsNoCase(job.JobDxfFile, ".DXF")) job.JobDxfFile += ".DXF";
}

void RunJob(JobContext& job, std::string_view dxfPart, std::string_view outputPart) {
  SetJobValues(job, dxfPart, outputPart);

  const auto found = FindPathNoCase(job.JobDxfFile);
  if (!found || found->empty() || EndsInSeparator(*found)) {
    job.JobDxfDir = DirectoryPart(job.JobDxfFile);
    job.GiveUp({job.JobDxfFile + "  NOT FOUND"});
    return;
  }
  job.JobDxfFile = *found;
  job.JobDxfDir = DirectoryPart(job.JobDxfFile);

  const std::string outputFile = FileNamePart(job.JobOutputName);
  job.report.ReportAppend(IsBlankText(outputFile) ? FileNamePart(job.JobDxfFile) : outputFile);

  // One drawing must never end a batch: what nobody foresaw fails this job only.
  try {
    ConvertDrawing(job);
  } catch (const std::exception& error) {
    job.GiveUp({std::string("Unable to Process file. ") + error.what()});
  }
  if (job.StrictWarnings && job.JobWarnings > 0 && !job.JobAborted) {
    job.GiveUp({"FAILED ON WARNINGS (strict)"});
  }
}

}  // namespace

void RunConversionJob(JobContext& job, std::string_view jobLine) {
  job.JobAborted = false;
  job.JobWarnings = 0;
  job.CodeOff = false;
  const std::string_view line = TrimBlanks(jobLine);
  const std::size_t blank = line.find(' ');
  const std::string_view dxfPart = line.substr(0, blank);
  const std::string_view outputPart =
      blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank + 1));
  RunJob(job, dxfPart, outputPart);
}

void RunConversionJob(JobContext& job, std::string_view dxfPath, std::string_view outputName) {
  job.JobAborted = false;
  job.JobWarnings = 0;
  job.CodeOff = false;
  const std::string_view output =
      outputName.substr(std::min(outputName.find_first_not_of(' '), outputName.size()));
  RunJob(job, dxfPath, output);
}

std::optional<DrawnRoutes> ReadDrawnRoutes(JobContext& job, std::string_view dxfPath) {
  job.JobAborted = false;
  job.JobWarnings = 0;
  job.CodeOff = false;
  SetJobValues(job, dxfPath, {});
  const auto found = FindPathNoCase(job.JobDxfFile);
  if (!found || found->empty() || EndsInSeparator(*found)) {
    job.report.ReportAppend(job.JobDxfFile + "  NOT FOUND");
    job.JobAborted = true;
    return std::nullopt;
  }
  job.JobDxfFile = *found;
  job.JobDxfDir = DirectoryPart(job.JobDxfFile);
  try {
    JobModel model;
    if (!InterpretDrawing(job, model)) return std::nullopt;
    return DrawnRoutesOfModel(job, model);
  } catch (const std::exception& error) {
    job.report.ReportAppend(std::string("Unable to Process file. ") + error.what());
    job.JobAborted = true;
    return std::nullopt;
  }
}

}  // namespace varnolith
