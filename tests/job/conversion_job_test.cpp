#include "core/job/conversion_job.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varnolith
