// Arbitrary bytes as a drawing, converted end to end into a destination of
// its own. Whatever they hold, the job ends without a crash or a hang, with
// a report and a defined outcome (a program written, code generation
// turned off, or a failed file listed), writes nothing but programs into
// the destination and the parts list beside the drawing, and no program
// line holds a control character.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/job_context.h"
#include "core/job/conversion_job.h"
#include "core/platform/whole_file.h"

#include "core/context/headless_host.h"

namespace varnolith {
namespace {

namespace fs = std::filesystem;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Two levels below the sandbox root, so that a name climbing out of the
// destination with "../" still lands where it is seen.
struct Sandbox {
  fs::path root =
      fs::temp_directory_path() / ("varnolith_conversion_fuzz_" + std::to_string(getpid()));
  fs::path drawingDir = root / "a" / "drawings";
  fs::path destination = root / "a" / "programs";
  Sandbox() { Reset(); }
  ~Sandbox() { fs::remove_all(root); }
  void Reset() const {
    fs::remove_all(root);
    fs::create_directories(drawingDir);
    fs::create_directories(destination);
  }
};

// Settings a shop might have; the input's size picks among them, so that
// inch drawings, leads and other precisions are reached too.
Settings SettingsFor(std::size_t size, const Sandbox& sandbox) {
  Settings settings;
  settings.MetIn = size % 2 == 0 ? "Metric" : "Inch";
  settings.PrcM = size % 3 == 0 ? "0" : "3";
  settings.PrcI = "4";
  settings.LLen = "10";
  settings.FlgLL = size % 4 < 2 ? 1 : 0;
  for (std::size_t tool = 1; tool <= 8; ++tool) settings.TD[tool] = std::to_string(2 * tool + 2);
  settings.GCodePath = sandbox.destination.string() + "/";
  return settings;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void CheckPrograms(const Sandbox& sandbox, bool completed) {
  int programs = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.destination)) {
    Require(entry.is_regular_file(), "only files in the destination");
    const std::string text = ReadAll(entry.path());
    Require(text.size() >= 2 && text.ends_with("\r\n"), "a program ends with CR LF");
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c == '\r') {
        Require(at + 1 < text.size() && text[at + 1] == '\n', "CR only before LF");
        ++at;
        continue;
      }
      Require(c >= 32 && c != 127, "no control character inside a program line");
    }
    Require(!entry.path().filename().string().starts_with(kTemporaryPrefix),
            "no temporary file left behind");
    ++programs;
  }
  Require(!completed || programs > 0, "a completed conversion wrote a program");
}

// Everything under the sandbox: the drawing, its parts list and programs.
void CheckNothingElseWritten(const Sandbox& sandbox) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox.root)) {
    const fs::path& path = entry.path();
    const bool expected =
        path == sandbox.root / "a" || path == sandbox.drawingDir || path == sandbox.destination ||
        path.parent_path() == sandbox.destination || path == sandbox.drawingDir / "part.dxf" ||
        path == sandbox.drawingDir / "AL.PNX";
    if (!expected) std::fprintf(stderr, "unexpected: %s\n", path.c_str());
    Require(expected, "nothing written outside the destination");
  }
}

}  // namespace
}  // namespace varnolith

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolith;
  static const Sandbox sandbox;
  sandbox.Reset();
  const fs::path drawing = sandbox.drawingDir / "part.dxf";
  {
    std::ofstream out(drawing, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(static_cast<bool>(out), "drawing written");
  }

  HeadlessHost host;
  host.settings = SettingsFor(size, sandbox);
  JobContext job(host);
  job.FirstJobOfBatch = true;
  RunConversionJob(job, drawing.string(), "");

  const std::string& report = job.report.PendingText();
  Require(!report.empty(), "every job leaves a report");
  const bool completed = report.find("CONVERSION COMPLETED.") != std::string::npos;
  if (job.JobAborted) {
    Require(!job.report.FailedFiles.empty(), "a failed job lists its file");
    Require(!completed, "a failed job reports no completion");
  } else {
    Require(completed || report.find("Code Generation Turned Off") != std::string::npos,
            "a sound job wrote its program or had code generation turned off");
    Require(job.report.FailedFiles.empty(), "a sound job lists no failed file");
  }
  CheckPrograms(sandbox, completed);
  CheckNothingElseWritten(sandbox);
  return 0;
}
