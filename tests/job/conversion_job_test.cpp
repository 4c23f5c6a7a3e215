#include "core/job/conversion_job.h"

#include <gtest/gtest.h>

#include "support/conversion_harness.h"
#include "support/drawing_builder.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

struct JobLineCase {
  std::string_view line, dxfFile, dxfName, outputName, dxfDir;
};
class JobLine : public ::testing::TestWithParam<JobLineCase> {};
TEST_P(JobLine, GivesTheJobValues) {
  RecordingHost host;
  JobContext job(host);
  RunConversionJob(job, GetParam().line);
  EXPECT_EQ(job.JobDxfFile, GetParam().dxfFile);
  EXPECT_EQ(job.JobDxfName, GetParam().dxfName);
  EXPECT_EQ(job.JobOutputName, GetParam().outputName);
  EXPECT_EQ(job.JobDxfDir, GetParam().dxfDir);
}
INSTANTIATE_TEST_SUITE_P(
    Lines, JobLine,
    ::testing::Values(JobLineCase{R"(  C:\DXF\PART1  )", R"(C:\DXF\PART1.DXF)", "PART1", "PART1",
                                  R"(C:\DXF\)"},
                      JobLineCase{R"(C:\DXF\part1.dxf OUT7)", R"(C:\DXF\part1.dxf)", "part1.dxf",
                                  "OUT7", R"(C:\DXF\)"},
                      JobLineCase{R"(C:\DXF\part1.dxf)", R"(C:\DXF\part1.dxf)", "part1.dxf",
                                  "part1", R"(C:\DXF\)"},
                      JobLineCase{R"(C:\DXF\A.DXF   C:\NC\)", R"(C:\DXF\A.DXF)", "A.DXF",
                                  R"(C:\NC\)", R"(C:\DXF\)"},
                      JobLineCase{"", ".DXF", "", "", ""}));

TEST(ConversionJob, MissingDrawingIsReportedAndTheNextJobStillRuns) {
  RecordingHost host;
  JobContext job(host);
  RunConversionJob(job, "/nowhere/missing");
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), "/nowhere/missing.DXF  NOT FOUND\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{"/nowhere/missing.DXF"});
  job.report.ReportFlush();

  RunConversionJob(job, "/nowhere/other.dxf", "");
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.FailedFiles.size(), 2u);
  EXPECT_EQ(job.JobOutputName, "other");
}

// A drawing without ENTITIES: the reader's message, then the job goes on
// with an empty table, which has no border, and lists the drawing's path.
TEST(ConversionJob, DrawingWithoutEntitiesFailsUnderItsOwnPath) {
  ConversionDirectory dir;
  dir.Write("part.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
  RecordingHost host;
  host.settings = TestSettings();
  host.settings.GCodePath = dir.OutDir();
  JobContext job(host);
  const std::string path = dir.Dir() + "part.dxf";
  RunConversionJob(job, path, "");
  EXPECT_EQ(host.messages,
            std::vector<std::string>{"ENTITIES Section not found in  " + path + "    "});
  EXPECT_EQ(job.report.PendingText(),
            "part\rPart BORDER or PANEL Layer NOT Found!!!\rCONVERSION PROCESS ABORTED.\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{path});
  EXPECT_EQ(job.JobDxfFile, path);
}

// A Stop pressed at a point of the job: while the drawing is read, or once
// it is read, which the routes' chaining is the first to see.
struct StopCase {
  std::string_view name;
  bool readToEnd;  // Stop when meter 0 shows 100, else when it first shows less
};
class StopPressed : public ::testing::TestWithParam<StopCase> {};

class StopOnReadMeter : public RecordingHost {
 public:
  StopOnReadMeter(JobContext*& job, bool readToEnd) : job_(job), readToEnd_(readToEnd) {}
  void SetMeter(int meter, int percent) override {
    RecordingHost::SetMeter(meter, percent);
    if (meter == 0 && (percent == 100) == readToEnd_) job_->StopRequest = StopState::StopAsked;
  }

 private:
  JobContext*& job_;
  bool readToEnd_;
};

TEST_P(StopPressed, EndsTheJobWithItsRowAndNoFailedFile) {
  ConversionDirectory dir;
  dir.Write("part.dxf", DrawingBuilder()
                            .Rectangle("BORDER", 0, 0, 600, 400)
                            .Rectangle("ROUTE1T1", 50, 50, 150, 150)
                            .Dxf());
  JobContext* running = nullptr;
  StopOnReadMeter host(running, GetParam().readToEnd);
  host.settings = TestSettings();
  host.settings.GCodePath = dir.OutDir();
  JobContext job(host);
  running = &job;
  RunConversionJob(job, dir.Dir() + "part.dxf", "");
  job.report.ReportFlush();
  job.report.ReportFailedFiles();
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(host.rows, std::vector<std::string>{"part\r USER ABORTED "});
  EXPECT_TRUE(job.report.FailedFiles.empty());
  EXPECT_EQ(dir.Read("out/part"), "");
}
INSTANTIATE_TEST_SUITE_P(Points, StopPressed,
                         ::testing::Values(StopCase{"WhileReading", false},
                                           StopCase{"WhileChaining", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace varnolith
