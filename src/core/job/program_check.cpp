#include "core/job/program_check.h"

#include <algorithm>

#include "core/output/coordinate_format.h"
#include "core/output/program_plot.h"
#include "core/platform/file_lookup.h"
#include "core/platform/regular_file.h"

namespace varnolith {

ProgramFiles ReadProgramFiles(const std::vector<std::string>& files) {
  ProgramFiles read;
  std::string text, names;
  for (const std::string& file : files) {
    RegularFileText got = ReadRegularFile(FindPathNoCase(file).value_or(file), kLargestProgram);
    if (!got.Problem.empty()) {
      read.Problem = "cannot read the program " + file + ": " + got.Problem;
      return read;
    }
    text += got.Text;
    names += (names.empty() ? "" : " + ") + file;
  }
  read.Program = ReadProgram(text);
  if (!read.Program.Problem.empty()) read.Problem = names + ": " + read.Program.Problem;
  return read;
}

ProgramCheck CheckProgramGouges(const ReadProgramResult& program, const DrawnRoutes& drawn,
                                const Settings& settings) {
  const std::optional<CoordinateFormat> format =
      ReadCoordinateFormat(settings, program.Size.Inches);
  if (!format) return {"the precision is not a number of decimals", {}, {}};
  // Each written number is off by up to half a step, and an arc's centre
  // comes from two of them: a cut a step past its line is that rounding.
  return CheckProgram(program, drawn, ReadPlotToolDiameters(settings, program.Size.Inches),
                      1.5 * format->Step());
}

std::vector<std::string> GougeLines(const ProgramCheck& check, const ReadProgramResult& program,
                                    const Settings& settings) {
  std::vector<std::string> lines;
  const std::optional<CoordinateFormat> format =
      ReadCoordinateFormat(settings, program.Size.Inches);
  if (!format) return lines;
  for (const Gouge& gouge : check.Gouges) {
    lines.push_back(GougeText(gouge, program.Size.Inches, *format));
  }
  return lines;
}

void ReportGouges(JobContext& job, const DrawnRoutes& drawn) {
  if (job.LastProgramFiles.empty()) return;
  const ProgramFiles read = ReadProgramFiles(job.LastProgramFiles);
  const ProgramCheck check = read.Problem.empty()
                                 ? CheckProgramGouges(read.Program, drawn, job.settings())
                                 : ProgramCheck{read.Problem, {}, {}};
  if (!check.Problem.empty()) {
    job.report.ReportAppend("Not checked for gouges: " + check.Problem);
    return;
  }
  const std::vector<std::string> lines = GougeLines(check, read.Program, job.settings());
  const std::size_t shown = std::min(lines.size(), kGougeLinesInReport);
  for (std::size_t line = 0; line < shown; ++line) job.ReportWarning(lines[line]);
  if (lines.size() > shown) {
    job.ReportWarning("... and " + std::to_string(lines.size() - shown) +
                      " more routes cut into the part");
  }
}

}  // namespace varnolith
