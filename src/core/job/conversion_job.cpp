#include "core/job/conversion_job.h"

#include <exception>
#include <string>

#include "core/dxf/dxf_reader.h"
#include "core/interpret/interpretation_run.h"
#include "core/job/text_utils.h"
#include "core/platform/file_lookup.h"

namespace varnolith {
namespace {

std::string CutBeforeDxf(std::string text) {
  const std::size_t at = FindNoCase(text, ".DXF");
  if (at != std::string::npos) text.erase(at);
  return text;
}

// The conversion proper, once the drawing is known to exist. The reader
// gets its own copy of the path: it turns it into "~" for a drawing without
// ENTITIES, while the failed-files list must still name the real file.
void ConvertDrawing(JobContext& job) {
  DrawingEntities drawing;
  std::string path = job.JobDxfFile;
  ReadDxf(job, path, drawing);
  if (!job.JobAborted) RunInterpretation(job, drawing);
}

void RunJob(JobContext& job, std::string_view dxfPart, std::string_view outputPart) {
  job.JobDxfName = FileNamePart(dxfPart);
  job.JobOutputName = CutBeforeDxf(std::string(outputPart.empty() ? job.JobDxfName : outputPart));
  job.JobDxfFile = std::string(dxfPart);
  if (!ContainsNoCase(job.JobDxfFile, ".DXF")) job.JobDxfFile += ".DXF";

  const auto found = FindPathNoCase(job.JobDxfFile);
  if (!found || found->empty() || EndsInSeparator(*found)) {
    job.JobDxfDir = DirectoryPart(job.JobDxfFile);
    job.report.ReportAppend(job.JobDxfFile + "  NOT FOUND");
    job.report.AddFailedFile(job.JobDxfFile);
    job.JobAborted = true;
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
    job.report.ReportAppend(std::string("Unable to Process file. ") + error.what());
    job.report.AddFailedFile(job.JobDxfFile);
    job.JobAborted = true;
  }
  if (job.StrictWarnings && job.JobWarnings > 0 && !job.JobAborted) {
    job.report.ReportAppend("FAILED ON WARNINGS (strict)");
    job.report.AddFailedFile(job.JobDxfFile);
    job.JobAborted = true;
  }
}

}  // namespace

void RunConversionJob(JobContext& job, std::string_view jobLine) {
  job.JobAborted = false;
  job.JobWarnings = 0;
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
  const std::string_view output =
      outputName.substr(std::min(outputName.find_first_not_of(' '), outputName.size()));
  RunJob(job, dxfPath, output);
}

}  // namespace varnolith
