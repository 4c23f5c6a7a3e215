#include "core/context/process_report.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace varnolith {
namespace {

TEST(ProcessReport, AJobsLinesBecomeOneRow) {
  RecordingHost host;
  ProcessReport report(host);
  report.ReportAppend("A");
  report.ReportAppend("B");
  report.ReportFlush();
  report.ReportFlush();  // nothing pending: no row
  EXPECT_EQ(host.rows, (std::vector<std::string>{"A\rB"}));
  EXPECT_EQ(report.RowCount(), 1);
}

TEST(ProcessReport, PendingTextSurvivesAClear) {
  RecordingHost host;
  ProcessReport report(host);
  report.ReportLine("old row");
  report.ReportAppend("pending");
  report.ReportClear();
  EXPECT_EQ(report.RowCount(), 0);
  report.ReportFlush();
  EXPECT_EQ(host.rows, (std::vector<std::string>{"pending"}));
}

TEST(ProcessReport, FailedFilesSummaryIsOneRowOrNone) {
  RecordingHost host;
  ProcessReport report(host);
  report.ReportFailedFiles();
  EXPECT_TRUE(host.rows.empty());
  report.AddFailedFile("/dxf/A.DXF");
  report.AddFailedFile("/dxf/B.DXF");
  report.ReportFailedFiles();
  EXPECT_EQ(host.rows,
            (std::vector<std::string>{
                "*** The Following files failed to process: ***\r/dxf/A.DXF\r/dxf/B.DXF"}));
}

}  // namespace
}  // namespace varnolith
