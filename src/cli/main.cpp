// varnolith-cli: converts drawings without a window, one run being one batch.
#include <malloc.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/context/job_context.h"
#include "core/job/batch_list.h"
#include "core/job/conversion_job.h"
#include "core/platform/file_lookup.h"
#include "core/settings/settings_file.h"

namespace varnolith {
namespace {

struct Options {
  std::string dxf;
  std::string output;
  std::string batch;
  std::string config;
  std::string source;
  std::string dest;
  std::vector<std::string> toolDiameters;
  bool appendPartsList = false;
};

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && !EndsInSeparator(dir)) dir.push_back('/');
  return dir;
}

int UsageError(const std::string& text) {
  std::fprintf(stderr, "varnolith-cli: %s\n", text.c_str());
  return 2;
}

// Settings from the settings file, then the options over them.
bool BuildSettings(const Options& options, Settings& settings, std::string& error) {
  settings.ProgramDirectory = ProgramDirectory();
  std::string file = SettingsFilePath(settings.ProgramDirectory);
  if (!options.config.empty()) {
    const auto found = FindPathNoCase(options.config);
    if (!found) {
      error = "settings file not found: " + options.config;
      return false;
    }
    file = *found;
  }
  LoadSettings(file, settings);
  if (!options.source.empty()) settings.DXFPath = WithSeparator(options.source);
  if (!options.dest.empty()) settings.GCodePath = WithSeparator(options.dest);
  for (const std::string& entry : options.toolDiameters) {
    const std::size_t eq = entry.find('=');
    const double tool = eq == std::string::npos ? 0 : ParseDrawingNumber(entry.substr(0, eq));
    if (eq == std::string::npos || tool < 1 || tool > 8 || tool != static_cast<int>(tool)) {
      error = "--tool-diameter wants T=D with T from 1 to 8: " + entry;
      return false;
    }
    settings.TD.at(static_cast<std::size_t>(tool)) = entry.substr(eq + 1);
  }
  return true;
}

// One line on a terminal's stderr, rewritten in place and wiped at the end.
void ShowProgress(std::size_t done, std::size_t total, std::string_view dxf) {
  std::string line = "\r\033[K";
  if (done < total) {
    line += "[" + std::to_string(done) + "/" + std::to_string(total) + "] " + std::string(dxf);
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int RunBatchFile(JobContext& job, const Options& options) {
  const auto listFile = FindPathNoCase(options.batch);
  std::ifstream in(listFile.value_or(options.batch), std::ios::binary);
  if (!listFile || !in) {
    std::fprintf(stderr, "varnolith-cli: cannot read the job list %s\n", options.batch.c_str());
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const Settings& settings = job.settings();
  const auto jobs = ReadBatchList(text, settings.DXFPath, settings.GCodePath);
  const BatchOutcome outcome =
      RunBatchList(job, jobs, isatty(STDERR_FILENO) ? ShowProgress : nullptr);

  const std::string procDir =
      settings.DXFPath.empty() ? DirectoryPart(*listFile) : settings.DXFPath;
  if (!WriteProcList(job, procDir, outcome.ProcList)) return 1;
  return outcome.FailedJobs > 0 ? 1 : 0;
}

int Run(int argc, char** argv) {
  Options options;
  CLI::App app{"Converts DXF panel drawings into CNC part programs.", "varnolith-cli"};
  app.add_option("DXF", options.dxf, "the drawing to convert");
  app.add_option("OUTPUT", options.output,
                 "the program name, or a directory ending in / (default: the drawing's name)");
  app.add_option("--batch", options.batch,
                 "run a BATCH.LST-format job list; PROC.LST is written into the source directory");
  app.add_option("--config", options.config,
                 "settings file (default QVT.INI in the program directory; never written)");
  app.add_option("--source", options.source, "source directory of drawings (overrides DXFPath)");
  app.add_option("--dest", options.dest,
                 "destination directory of programs (overrides DestinationPath)");
  app.add_option("--tool-diameter", options.toolDiameters,
                 "tool diameter in millimetres for tool T 1..8, as T=D; repeatable");
  app.add_flag("--append-parts-list", options.appendPartsList,
               "keep an existing AL.PNX parts list instead of starting a new one");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }
  if (options.dxf.empty() == options.batch.empty()) {
    return UsageError("give either a drawing or --batch LISTFILE\n" + app.help());
  }

  Settings settings;
  std::string error;
  if (!BuildSettings(options, settings, error)) return UsageError(error);

  CliHost host(std::move(settings));
  JobContext job(host);
  job.AppendPartsList = options.appendPartsList;
  job.FirstJobOfBatch = true;
  job.report.ReportClear();
  int status = 0;
  if (options.batch.empty()) {
    RunConversionJob(job, options.dxf, options.output);
    job.report.ReportFlush();
    if (job.JobAborted) status = 1;
  } else {
    status = RunBatchFile(job, options);
  }
  if (!job.report.FailedFiles.empty()) status = 1;
  job.report.ReportFailedFiles();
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
