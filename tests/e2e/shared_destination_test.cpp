// Conversions meeting what others leave in the directories they write:
// links and pipes planted at the names of programs and lists, and other
// runs writing the same files at the same time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/output/program_writer.h"
#include "core/platform/whole_file.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n";
constexpr std::string_view kSecret = "*SECRET OF ANOTHER USER\r\n";

// No file a run writes through is left behind in the test's directories.
void ExpectNoTemporaryFiles(const TestDirectory& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(kTemporaryPrefix)) << entry.path();
  }
}

enum class Plant { LinkToAFile, DanglingLink, Pipe };

struct PlantedCase {
  std::string_view name;
  std::string_view at;  // in the test directory
  Plant plant;
  bool appendPartsList;
  bool programWritten;
  std::string_view partsList;  // AL.PNX afterwards, when it is not the planted name
  std::string_view report;     // ends a line of the job's report row
};

class PlantedNames : public ::testing::TestWithParam<PlantedCase> {};

// What is planted stays as it was, the file a link points to is neither
// read, changed nor created, and nothing waits on a pipe.
TEST_P(PlantedNames, AreNeitherFollowedNorRead) {
  const PlantedCase& c = GetParam();
  const ConversionDirectory dir;
  dir.Write("part.dxf", DrawingBuilder().Rectangle("BORDER", 0, 0, 600, 400).Dxf());
  const fs::path outside = dir.Path() / "elsewhere/secret";
  const fs::path planted = dir.Path() / c.at;
  fs::create_directories(planted.parent_path());
  if (c.plant == Plant::Pipe) {
    ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
  } else {
    if (c.plant == Plant::LinkToAFile) dir.Write("elsewhere/secret", kSecret);
    fs::create_directories(outside.parent_path());
    fs::create_symlink(outside, planted);
  }

  const JobListResult result =
      RunJobs(dir, {{dir.Dir() + "part", dir.OutDir() + "PART", ""}}, c.appendPartsList);

  ASSERT_EQ(result.rows.size(), 1u + (c.at == "PROC.LST"));
  EXPECT_NE((result.rows.back() + "\r").find(std::string(c.report) + "\r"), std::string::npos)
      << result.rows.back();
  if (c.plant == Plant::Pipe) {
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(planted)));
  } else {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
  }
  if (c.plant == Plant::LinkToAFile) {
    EXPECT_EQ(dir.Read("elsewhere/secret"), kSecret);
  } else {
    EXPECT_FALSE(fs::exists(outside));
  }
  if (c.programWritten) {
    EXPECT_EQ(dir.Read("out/PART"), kProgram);
  }
  if (c.at != "AL.PNX") {
    EXPECT_EQ(dir.Read("AL.PNX"), c.partsList);
  }
  if (c.at != "PROC.LST") {
    EXPECT_EQ(dir.Read("PROC.LST"), dir.OutDir() + "PART\r\n");
  }
  EXPECT_EQ(result.procListWritten, c.at != "PROC.LST");
  ExpectNoTemporaryFiles(dir);
}

constexpr std::string_view kLine = "part,1,MAT,600,400\r\n";
constexpr std::string_view kCompleted = "CONVERSION COMPLETED.  3 Lines";

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedNames,
    ::testing::Values(PlantedCase{"LinkAtTheProgram", "out/PART", Plant::LinkToAFile, false, false,
                                  "", "/out/PART: not a regular file"},
                      PlantedCase{"DanglingLinkAtTheProgram", "out/PART", Plant::DanglingLink,
                                  false, false, "", "/out/PART: not a regular file"},
                      PlantedCase{"PipeAtTheProgram", "out/PART", Plant::Pipe, false, false, "",
                                  "/out/PART: not a regular file"},
                      PlantedCase{"LinkAtTheOldTemporaryName", "out/PART.varnolith-part",
                                  Plant::LinkToAFile, false, true, kLine, kCompleted},
                      PlantedCase{"LinkAtThePartsList", "AL.PNX", Plant::LinkToAFile, false, true,
                                  "", "/AL.PNX: not a regular file"},
                      PlantedCase{"DanglingLinkAtAPartsListToExtend", "AL.PNX", Plant::DanglingLink,
                                  true, true, "", "/AL.PNX: not a regular file"},
                      PlantedCase{"PipeAtThePartsList", "AL.PNX", Plant::Pipe, true, true, "",
                                  "/AL.PNX: not a regular file"},
                      PlantedCase{"LinkAtTheAnswerFile", "PROC.LST", Plant::LinkToAFile, false,
                                  true, kLine, "/PROC.LST: not a regular file"},
                      PlantedCase{"DanglingLinkAtTheAnswerFile", "PROC.LST", Plant::DanglingLink,
                                  false, true, kLine, "/PROC.LST: not a regular file"}),
    [](const auto& param) { return std::string(param.param.name); });

// Runs writing into one destination and one parts list at once: every
// parts-list line arrives whole, and each program file is one run's
// program, whole, whichever run renamed it last.
struct ConcurrentCase {
  std::string_view name;
  bool sameProgramName;
};

class ConcurrentRuns : public ::testing::TestWithParam<ConcurrentCase> {};

TEST_P(ConcurrentRuns, LoseAndMixNothing) {
  constexpr int kRuns = 4;
  constexpr int kProgramsEach = 25;
  const ConversionDirectory dir;
  const auto programName = [&](int run) {
    return GetParam().sameProgramName ? std::string("PART") : "P" + std::to_string(run);
  };
  const auto programText = [](int run) {
    return "G71 X600 Y400 Z18\r\nG150(RUN " + std::to_string(run) + ")\r\nM2\r\n";
  };

  std::vector<std::thread> runs;
  std::vector<int> failures(kRuns);
  for (int run = 0; run < kRuns; ++run) {
    runs.emplace_back([&, run] {
      RecordingHost host;
      host.settings = TestSettings();
      host.settings.GCodePath = dir.OutDir();
      JobContext job(host);
      job.JobDxfDir = dir.Dir();
      job.JobDxfName = "run" + std::to_string(run) + ".dxf";
      job.AppendPartsList = true;  // AL.PNX does not exist yet
      job.FirstJobOfBatch = true;
      for (int k = 0; k < kProgramsEach; ++k) {
        JobModel model;
        model.Extent.Width[5] = 600;
        model.Extent.Height[5] = 400;
        model.PartThickness = 18;
        model.Description = "RUN " + std::to_string(run);
        job.JobOutputName = programName(run);
        WriteCncProgram(job, model);
        failures[static_cast<std::size_t>(run)] += job.JobAborted ? 1 : 0;
      }
    });
  }
  for (std::thread& run : runs) run.join();

  EXPECT_EQ(failures, std::vector<int>(kRuns, 0));
  std::vector<int> lines(kRuns);
  const std::string list = dir.Read("AL.PNX");
  std::size_t start = 0;
  for (std::size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = list.substr(start, end - start);
    bool known = false;
    for (int run = 0; run < kRuns; ++run) {
      if (line == "run" + std::to_string(run) + ".dxf,1,MAT,600,400") {
        ++lines[static_cast<std::size_t>(run)];
        known = true;
      }
    }
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(start, list.size());
  EXPECT_EQ(lines, std::vector<int>(kRuns, kProgramsEach));

  std::vector<std::string> names;
  for (int run = 0; run < kRuns; ++run) {
    if (GetParam().sameProgramName) continue;
    names.push_back(programName(run));
    EXPECT_EQ(dir.Read("out/" + programName(run)), programText(run));
  }
  if (GetParam().sameProgramName) {
    names = {"PART"};
    const std::string program = dir.Read("out/PART");
    bool whole = false;
    for (int run = 0; run < kRuns; ++run) whole = whole || program == programText(run);
    EXPECT_TRUE(whole) << program;
  }
  EXPECT_EQ(dir.Names("out"), names);
}

INSTANTIATE_TEST_SUITE_P(Names, ConcurrentRuns,
                         ::testing::Values(ConcurrentCase{"SameProgram", true},
                                           ConcurrentCase{"OwnPrograms", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
