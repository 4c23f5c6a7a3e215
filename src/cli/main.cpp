// varnolith-cli: converts drawings without a window, one run being one batch.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "core/job/conversion_job.h"
#include "core/job/job_context.h"
#include "core/job/number_text.h"
#include "core/job/text_utils.h"
#include "core/platform/file_lookup.h"

namespace varnolith {
namespace {

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && !EndsInSeparator(dir)) dir.push_back('/');
  return dir;
}

int Run(int argc, char** argv) {
  CLI::App app{"Converts DXF panel drawings into CNC part programs.", "varnolith-cli"};
  std::string dxf;
  std::string output;
  std::string config;
  std::string source;
  std::string dest;
  std::vector<std::string> toolDiameters;
  bool appendPartsList = false;
  app.add_option("DXF", dxf, "the drawing to convert");
  app.add_option("OUTPUT", output,
                 "the program name, or a directory ending in / (default: the drawing's name)");
  app.add_option("--config", config,
                 "settings file (default QVT.INI in the program directory; never written)");
  app.add_option("--source", source, "source directory of drawings (overrides DXFPath)");
  app.add_option("--dest", dest, "destination directory of programs (overrides DestinationPath)");
  app.add_option("--tool-diameter", toolDiameters,
                 "tool diameter in millimetres for tool T 1..8, as T=D; repeatable");
  app.add_flag("--append-parts-list", appendPartsList,
               "keep an existing AL.PNX parts list instead of starting a new one");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : 2;
  }
  if (dxf.empty()) {
    std::fprintf(stderr, "varnolith-cli: a drawing to convert is required\n%s", app.help().c_str());
    return 2;
  }

  Settings settings;
  settings.ProgramDirectory = ProgramDirectory();
  if (!source.empty()) settings.DXFPath = WithSeparator(source);
  if (!dest.empty()) settings.GCodePath = WithSeparator(dest);
  for (const std::string& entry : toolDiameters) {
    const std::size_t eq = entry.find('=');
    const double tool = eq == std::string::npos ? 0 : ParseDrawingNumber(entry.substr(0, eq));
    if (eq == std::string::npos || tool < 1 || tool > 8 || tool != static_cast<int>(tool)) {
      std::fprintf(stderr, "varnolith-cli: --tool-diameter wants T=D with T from 1 to 8: %s\n",
                   entry.c_str());
      return 2;
    }
    settings.TD[static_cast<std::size_t>(tool)] = entry.substr(eq + 1);
  }

  CliHost host(std::move(settings));
  JobContext job(host);
  job.AppendPartsList = appendPartsList;
  job.FirstJobOfBatch = true;
  job.report.ReportClear();
  RunConversionJob(job, dxf, output);
  job.report.ReportFlush();
  const bool failed = job.JobAborted || !job.report.FailedFiles.empty();
  job.report.ReportFailedFiles();
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace varnolith

int main(int argc, char** argv) { return varnolith::Run(argc, argv); }
