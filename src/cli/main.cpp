// varnolith-cli: converts drawings without a window, one run being one batch.
#include <malloc.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_host.h"
#include "cli/watch.h"
#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/context/job_context.h"
#include "core/job/batch_list.h"
#include "core/job/conversion_job.h"
#include "core/job/program_check.h"
#include "core/output/program_plot.h"
#include "core/output/program_reader.h"
#include "core/platform/file_lookup.h"
#include "core/platform/regular_file.h"
#include "core/platform/whole_file.h"
#include "core/settings/pts_definitions.h"
#include "core/settings/setting_ranges.h"
#include "core/settings/settings_file.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

struct Options {
  std::vector<std::string> drawings;
  std::string output;
  std::string batch;
  std::string config;
  std::string source;
  std::string dest;
  std::vector<std::string> toolDiameters;
  bool appendPartsList = false;
  bool strict = false;
  bool watch = false;
  std::string plot;
  std::vector<std::string> plotProgram;  // the program and the picture
  std::vector<std::string> check;        // the program and its drawing
};

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && !EndsInSeparator(dir)) dir.push_back('/');
  return dir;
}

int UsageError(const std::string& text) {
  std::fprintf(stderr, "varnolith-cli: %s\n", text.c_str());
  return kBadUsage;
}

// Which jobs the options ask for; why they make no sense otherwise.
std::string UsageProblem(const Options& options) {
  if (!options.check.empty()) {
    return options.drawings.empty() && options.batch.empty() && !options.watch &&
                   options.plotProgram.empty()
               ? std::string()
               : "--check checks a program already written: no drawings, --batch, --watch or "
                 "--plot-program with it";
  }
  if (!options.plotProgram.empty()) {
    return options.drawings.empty() && options.batch.empty() && !options.watch
               ? std::string()
               : "--plot-program draws a program already written: no drawings, --batch or --watch "
                 "with it";
  }
  if (!options.plot.empty() && options.drawings.size() != 1) {
    return "--plot draws the program of one drawing";
  }
  if (int{!options.drawings.empty()} + int{!options.batch.empty()} + int{options.watch} != 1) {
    return "give one or more drawings, --batch LISTFILE or --watch";
  }
  if (!options.output.empty() && options.drawings.size() != 1) {
    return "-o names the program of one drawing; " +
           (options.watch              ? std::string("--watch names each by its drawing")
            : options.drawings.empty() ? std::string("--batch lists give their own names")
                                       : std::to_string(options.drawings.size()) + " were given");
  }
  return {};
}

// The --tool-diameter values by tool, slot 0 unused; why one is refused.
std::string ReadToolDiameters(const Options& options, std::array<std::string, 9>& diameters) {
  for (const std::string& entry : options.toolDiameters) {
    const std::size_t eq = entry.find('=');
    const std::string_view tool = eq == std::string::npos
                                      ? std::string_view()
                                      : TrimBlanks(std::string_view(entry).substr(0, eq));
    if (tool.size() != 1 || tool[0] < '1' || tool[0] > '8') {
      return "--tool-diameter wants T=D with T from 1 to 8: " + entry;
    }
    const std::string diameter = entry.substr(eq + 1);
    if (const std::string problem = ToolDiameterProblem(diameter); !problem.empty()) {
      return std::string("--tool-diameter ").append(entry).append(": ").append(problem);
    }
    diameters.at(static_cast<std::size_t>(tool[0] - '0')) = diameter;
  }
  return {};
}

// What stands at `path` where a file was wanted: empty for a regular file
// or for nothing at all.
std::string NotAFile(const std::string& path) {
  const auto found = FindPathNoCase(path);
  if (!found) return {};
  std::error_code ec;
  const fs::file_status status = fs::status(*found, ec);
  if (fs::is_directory(status)) return *found + ": " + std::generic_category().message(EISDIR);
  if (!fs::is_regular_file(status)) return *found + ": not a regular file";
  return {};
}

// Says on stderr what a failed job's report row leaves out: that the
// drawing named a directory, or which destination was missing or closed to
// writing, in the system's words. Each once.
class FailureNotes {
 public:
  FailureNotes(CliHost& host, const Settings& settings) : host_(host), settings_(settings) {}

  void Explain(const JobContext& job, std::string_view dxfPath) {
    const auto found = FindPathNoCase(job.JobDxfFile);
    if (!found) {
      Once(NotAFile(std::string(dxfPath)));
      return;
    }
    if (const std::string notAFile = NotAFile(*found); !notAFile.empty()) {
      Once(notAFile);
      return;
    }
    std::string dir = DirectoryPart(job.JobOutputName);
    if (dir.empty()) dir = settings_.GCodePath;
    if (dir.empty()) return;
    std::error_code ec;
    const auto destination = FindPathNoCase(dir);
    if (!destination) {
      Once("destination " + dir + ": " + std::generic_category().message(ENOENT));
    } else if (!fs::is_directory(*destination, ec)) {
      Once("destination " + dir + ": " + std::generic_category().message(ENOTDIR));
    } else if (::access(destination->c_str(), W_OK | X_OK) != 0) {
      Once("destination " + dir + ": " + std::generic_category().message(errno));
    }
  }

 private:
  void Once(const std::string& note) {
    if (!note.empty() && noted_.insert(note).second) host_.Note(note);
  }

  CliHost& host_;
  const Settings& settings_;
  std::set<std::string> noted_;
};

// The settings file named by --config, or QVT.INI in the program directory.
struct SettingsSource {
  std::string file;
  bool fromOption = false;
};

// Settings from the settings file, then the options over them. A file that
// cannot be used stops the run with a report row naming it and each fault;
// otherwise stderr says which file was read, or that defaults apply.
int BuildSettings(const Options& options, const SettingsSource& source, Settings& settings) {
  const std::vector<std::string> problems = LoadSettings(source.file, settings);
  if (!problems.empty()) {
    std::string row;
    for (const std::string& problem : problems) {
      if (!row.empty()) row.push_back('\r');
      row += "Settings file " + source.file + ": " + problem;
    }
    CliHost(settings, false).AddReportRow(row);
    return source.fromOption ? kBadUsage : kFailed;
  }
  std::error_code ec;
  if (fs::exists(source.file, ec)) {
    std::fprintf(stderr, "varnolith-cli: settings from %s\n", source.file.c_str());
  } else {
    std::fprintf(stderr, "varnolith-cli: no settings file %s: defaults apply\n",
                 source.file.c_str());
  }
  ReadPtsDefinitions(source.file, settings);
  if (!options.source.empty()) settings.DXFPath = WithSeparator(options.source);
  if (!options.dest.empty()) settings.GCodePath = WithSeparator(options.dest);
  return 0;
}

// The jobs of a job list, or nothing with a note when it cannot be read.
std::optional<std::vector<BatchListJob>> ReadJobList(CliHost& host, const std::string& list,
                                                     const Settings& settings) {
  const std::string file = FindPathNoCase(list).value_or(list);
  const RegularFileText read = ReadRegularFile(file, kLargestJobList);
  if (!read.Problem.empty()) {
    host.Note("cannot read the job list " + list + ": " + read.Problem);
    return std::nullopt;
  }
  return ReadBatchList(read.Text, settings.DXFPath, settings.GCodePath);
}

// PROC.LST into the source directory, or beside the job list without one.
bool WriteProcListOf(JobContext& job, const std::string& list, const std::string& text) {
  const Settings& settings = job.settings();
  const std::string listFile = FindPathNoCase(list).value_or(list);
  return WriteProcList(job, settings.DXFPath.empty() ? DirectoryPart(listFile) : settings.DXFPath,
                       text);
}

int PlotError(const std::string& text) {
  std::fprintf(stderr, "varnolith-cli: %s\n", text.c_str());
  return kFailed;
}

// Draws the program of `files`, its portions in order, into `svgFile`;
// with its drawing's routes, checked against them. A line that cannot be
// read is named on stderr by its number.
int PlotProgram(const std::vector<std::string>& files, const std::string& svgFile,
                const Settings& settings, const DrawnRoutes* drawn = nullptr) {
  const ProgramFiles read = ReadProgramFiles(files);
  if (!read.Problem.empty()) return PlotError(read.Problem);
  const ProgramCheck check =
      drawn ? CheckProgramGouges(read.Program, *drawn, settings) : ProgramCheck();
  const bool checked = drawn && check.Problem.empty();
  const std::string svg =
      PlotProgramSvg(read.Program, ReadPlotToolDiameters(settings, read.Program.Size.Inches),
                     checked ? drawn : nullptr, checked ? &check : nullptr);
  if (const std::error_code error = ReplaceWholeFile(svgFile, {svg})) {
    return PlotError("cannot write " + svgFile + ": " + error.message());
  }
  return 0;
}

// The routes of `dxf` as its conversion would cut them; a report row says
// why when there are none.
std::optional<DrawnRoutes> DrawnRoutesOfDrawing(const Settings& settings, const std::string& dxf) {
  CliHost host(settings, false);
  JobContext job(host);
  std::optional<DrawnRoutes> drawn = ReadDrawnRoutes(job, dxf);
  if (!drawn) job.report.ReportFlush();
  return drawn;
}

// --check: the gouge lines of a program against its drawing on stdout;
// status 1 when there are any or the two cannot be checked.
int CheckAgainstDrawing(const std::string& program, const std::string& dxf, const std::string& plot,
                        const Settings& settings) {
  const ProgramFiles read = ReadProgramFiles({program});
  if (!read.Problem.empty()) return PlotError(read.Problem);
  const std::optional<DrawnRoutes> drawn = DrawnRoutesOfDrawing(settings, dxf);
  if (!drawn) return kFailed;
  const ProgramCheck check = CheckProgramGouges(read.Program, *drawn, settings);
  if (!check.Problem.empty()) return PlotError(program + " against " + dxf + ": " + check.Problem);
  for (const std::string& line : GougeLines(check, read.Program, settings)) {
    std::printf("%s\n", line.c_str());
  }
  if (!plot.empty() && PlotProgram({program}, plot, settings, &*drawn) != 0) return kFailed;
  return check.Gouges.empty() ? 0 : kFailed;
}

int Run(int argc, char** argv) {
  Options options;
  CLI::App app{
      "Converts DXF panel drawings into CNC part programs. All drawings of one run\n"
      "are one batch: one parts list, one summary of the files that failed.",
      "varnolith-cli"};
  app.add_option("DXF", options.drawings, "drawings to convert");
  app.add_option("-o,--output", options.output,
                 "the program name, or a directory ending in / (one drawing only; default: the "
                 "drawing's name)")
      ->type_name("NAME");
  app.add_option("--batch", options.batch,
                 "run a BATCH.LST-format job list; PROC.LST is written into the source directory")
      ->type_name("LISTFILE");
  app.add_flag("--watch", options.watch,
               "convert the Temp.DXF or BATCH.LST dropped into the source directory, as the "
               "automatic start does, until SIGINT or SIGTERM");
  app.add_option("--config", options.config,
                 "settings file (default QVT.INI in the program directory; never written)")
      ->type_name("FILE");
  app.add_option("--source", options.source, "source directory of drawings (overrides DXFPath)")
      ->type_name("DIR");
  app.add_option("--dest", options.dest,
                 "destination directory of programs (overrides DestinationPath)")
      ->type_name("DIR");
  // One value per occurrence: a drawing after it is a drawing.
  app.add_option("--tool-diameter", options.toolDiameters,
                 "tool diameter in millimetres (above 0, at most 200) for tool T 1..8; repeatable")
      ->type_name("T=D")
      ->allow_extra_args(false);
  app.add_flag("--append-parts-list", options.appendPartsList,
               "keep an existing AL.PNX parts list instead of starting a new one");
  app.add_flag("--strict", options.strict,
               "a job with warnings fails (its program is still written)");
  app.add_option("--plot", options.plot,
                 "draw the program written for the one drawing as an SVG picture")
      ->type_name("FILE.svg");
  app.add_option("--plot-program", options.plotProgram,
                 "draw a program already written as an SVG picture, and convert nothing")
      ->type_name("PROGRAM FILE.svg")
      ->expected(2);
  app.add_option("--check", options.check,
                 "check a program already written against its drawing: each route that cuts "
                 "into the part is printed (status 1); with --plot, draw them too")
      ->type_name("PROGRAM DXF")
      ->expected(2);
  app.set_version_flag("--version", "varnolith-cli " VARNOLITH_VERSION);
  app.footer(
      "Exit status: 0 when every job ended sound, 1 when any failed, 2 for bad usage.\n"
      "See varnolith-cli(1).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : kBadUsage;
  }
  if (const std::string problem = UsageProblem(options); !problem.empty()) {
    const bool nothingAsked = options.drawings.empty() && options.batch.empty() && !options.watch &&
                              options.plotProgram.empty() && options.check.empty();
    return UsageError(problem + "\n" + (nothingAsked ? app.help() : "Run with --help for more."));
  }

  std::array<std::string, 9> toolDiameters;
  if (const std::string problem = ReadToolDiameters(options, toolDiameters); !problem.empty()) {
    return UsageError(problem);
  }
  SettingsSource source;
  if (options.config.empty()) {
    source.file = SettingsFilePath(ProgramDirectory());
  } else {
    const auto found = FindPathNoCase(options.config);
    if (!found) return UsageError("settings file not found: " + options.config);
    source = {*found, true};
  }
  Settings settings;
  settings.ProgramDirectory = ProgramDirectory();
  if (const int status = BuildSettings(options, source, settings); status != 0) return status;
  for (std::size_t tool = 1; tool < toolDiameters.size(); ++tool) {
    if (!toolDiameters[tool].empty()) settings.TD[tool] = toolDiameters[tool];
  }
  if (!options.plotProgram.empty()) {
    return PlotProgram({options.plotProgram[0]}, options.plotProgram[1], settings);
  }
  if (!options.check.empty()) {
    return CheckAgainstDrawing(options.check[0], options.check[1], options.plot, settings);
  }

  CliHost host(std::move(settings), isatty(STDERR_FILENO) != 0);
  JobContext job(host);
  job.AppendPartsList = options.appendPartsList;
  job.StrictWarnings = options.strict;
  job.FirstJobOfBatch = true;
  job.report.ReportClear();
  if (options.watch) return WatchSourceDirectory(host, job);

  std::vector<BatchListJob> jobs;
  if (options.batch.empty()) {
    for (const std::string& drawing : options.drawings)
      jobs.push_back({drawing, options.output, {}});
  } else if (auto listed = ReadJobList(host, options.batch, job.settings())) {
    jobs = std::move(*listed);
  } else {
    return kFailed;
  }
  FailureNotes notes(host, job.settings());
  // Told before each job and after the last: the job before has just ended.
  const BatchOutcome outcome =
      RunBatchList(job, jobs, [&](std::size_t done, std::size_t total, std::string_view dxf) {
        if (done > 0 && job.JobAborted) notes.Explain(job, jobs[done - 1].DxfPath);
        host.ShowProgress(done, total, dxf);
      });
  int status = outcome.FailedJobs > 0 || !job.report.FailedFiles.empty() ? kFailed : 0;
  if (!options.batch.empty() && !WriteProcListOf(job, options.batch, outcome.ProcList)) {
    status = kFailed;
  }
  job.report.ReportFailedFiles();
  if (!options.plot.empty() && !job.LastProgramFiles.empty()) {
    const std::optional<DrawnRoutes> drawn = DrawnRoutesOfDrawing(job.settings(), job.JobDxfFile);
    if (PlotProgram(job.LastProgramFiles, options.plot, job.settings(),
                    drawn ? &*drawn : nullptr) != 0) {
      status = kFailed;
    }
  }
  return status;
}

}  // namespace
}  // namespace varnolith

int main(int argc, char** argv) {
  // A stage's large tables are freed as the next stage fills its own: the
  // memory stays with the process for it instead of going back to the
  // system and being faulted in again page by page.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // Jobs catch their own failures; what reaches here is the run itself failing
  // (out of memory, an unwritable stream).
  try {
    return varnolith::Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varnolith-cli: %s\n", error.what());
    return 1;
  }
}
