// Converts a drawing end to end in a fresh temporary directory and gives
// back the program text and the report, for whole-program comparisons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/job/conversion_job.h"
#include "test_host.h"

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

class ConversionDirectory {
 public:
  ConversionDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("varnolith-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "out");
  }
  ~ConversionDirectory() { std::filesystem::remove_all(dir_); }
  ConversionDirectory(const ConversionDirectory&) = delete;
  ConversionDirectory& operator=(const ConversionDirectory&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
  std::string Dir() const { return dir_.string() + "/"; }
  std::string OutDir() const { return (dir_ / "out").string() + "/"; }

  void Write(std::string_view name, std::string_view text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_ / name); }

 private:
  std::filesystem::path dir_;
};

struct ConversionResult {
  bool aborted = false;
  std::string report;   // the job's report row, lines separated by CR
  std::string program;  // the program file, empty when none was written
  std::vector<std::string> messages;
};

// Converts `dxf` as drawing "part.dxf" into "out/part" (or the name the
// drawing gives) with `settings`, the destination set to out/.
inline ConversionResult ConvertDrawingText(const ConversionDirectory& dir, std::string_view dxf,
                                           Settings settings = TestSettings(),
                                           std::string_view programName = "part") {
  dir.Write("part.dxf", dxf);
  RecordingHost host;
  settings.GCodePath = dir.OutDir();
  host.settings = settings;
  JobContext job(host);
  job.FirstJobOfBatch = true;
  RunConversionJob(job, dir.Dir() + "part.dxf", "");
  ConversionResult result;
  result.aborted = job.JobAborted;
  result.report = job.report.PendingText();
  result.messages = host.messages;
  result.program = dir.Read(std::string("out/") + std::string(programName));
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

}  // namespace varnolith
