// Converts a drawing end to end in a fresh temporary directory and gives
// back the program text and the report, for whole-program comparisons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/job/batch_list.h"
#include "core/job/conversion_job.h"
#include "support/test_directory.h"
#include "support/test_host.h"

namespace varnolith {

// The settings a shop would typically have: millimetres, three decimals.
inline Settings TestSettings() {
  Settings settings;
  settings.MetIn = "Metric";
  settings.PrcM = "3";
  settings.PrcI = "4";
  settings.LLen = "10";
  settings.FlgLL = 0;
  return settings;
}

// A test directory with an out/ destination beside the drawing.
class ConversionDirectory : public TestDirectory {
 public:
  ConversionDirectory() { std::filesystem::create_directories(Path() / "out"); }
  std::string OutDir() const { return (Path() / "out").string() + "/"; }
};

struct ConversionResult {
  bool aborted = false;
  std::string report;   // the job's report row, lines separated by CR
  std::string program;  // the program file, empty when none was written
  std::vector<std::string> messages;
};

// Converts `dxf` as drawing "part.dxf" into "out/part" (or the name the
// drawing gives) with `settings`, the destination set to out/; a `strict`
// job fails on warnings.
inline ConversionResult ConvertDrawingText(const ConversionDirectory& dir, std::string_view dxf,
                                           Settings settings = TestSettings(),
                                           std::string_view programName = "part",
                                           bool strict = false) {
  dir.Write("part.dxf", dxf);
  RecordingHost host;
  settings.GCodePath = dir.OutDir();
  host.settings = settings;
  JobContext job(host);
  job.FirstJobOfBatch = true;
  job.StrictWarnings = strict;
  RunConversionJob(job, dir.Dir() + "part.dxf", "");
  ConversionResult result;
  result.aborted = job.JobAborted;
  result.report = job.report.PendingText();
  result.messages = host.messages;
  result.program = dir.Read(std::string("out/") + std::string(programName));
  return result;
}

struct JobListResult {
  std::vector<std::string> rows;  // report rows, lines separated by CR
  std::vector<std::string> failedFiles;
  bool procListWritten = false;
};

// Runs `jobs` as one batch, drawings from the test directory and programs
// into out/, then writes PROC.LST into the test directory, as a job list
// run does.
inline JobListResult RunJobs(const ConversionDirectory& dir, const std::vector<BatchListJob>& jobs,
                             bool appendPartsList = false) {
  RecordingHost host;
  host.settings = TestSettings();
  host.settings.DXFPath = dir.Dir();
  host.settings.GCodePath = dir.OutDir();
  JobContext job(host);
  job.FirstJobOfBatch = true;
  job.AppendPartsList = appendPartsList;
  const BatchOutcome outcome = RunBatchList(job, jobs);
  JobListResult result;
  result.procListWritten = WriteProcList(job, dir.Dir(), outcome.ProcList);
  result.rows = host.rows;
  result.failedFiles = job.report.FailedFiles;
  return result;
}

// Program lines joined by LF, for readable failure output.
inline std::string ProgramLines(std::string_view program) {
  std::string out;
  for (char c : program) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// The text of a file in tests/fixtures/.
inline std::string ReadFixture(std::string_view name) {
  std::ifstream in(std::filesystem::path(VARNOLITH_FIXTURES_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The program's lines (CR LF or LF ends) those of the expected text;
// otherwise the first line where they part.
inline ::testing::AssertionResult SameProgramLines(std::string_view program,
                                                   std::string_view expected) {
  const std::string actual = ProgramLines(program);
  const std::string wanted = ProgramLines(expected);
  std::size_t at = 0;
  for (int line = 1;; ++line) {
    const std::size_t end = actual.find('\n', at), wantedEnd = wanted.find('\n', at);
    const std::string_view got = std::string_view(actual).substr(at, end - at);
    const std::string_view want = std::string_view(wanted).substr(at, wantedEnd - at);
    if (got != want || end != wantedEnd) {
      return ::testing::AssertionFailure()
             << "line " << line << ": \"" << got << "\", expected \"" << want << "\"";
    }
    if (end == std::string::npos) return ::testing::AssertionSuccess();
    at = end + 1;
  }
}

}  // namespace varnolith
