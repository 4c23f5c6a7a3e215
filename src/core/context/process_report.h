// The process report: each job's lines gather as one pending text and
// become one row when the batch flushes them; failed files are listed
// at the end of a batch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/context/job_host.h"

namespace varnolith {

class ProcessReport {
 public:
  explicit ProcessReport(JobHost& host) : host_(host) {}

  void ReportClear();                        // empties the grid, keeps the pending text
  void ReportAppend(std::string_view text);  // adds a line to the pending text
  void ReportFlush();                        // the pending text becomes one row
  void ReportLine(std::string_view text);    // adds a row at once

  void AddFailedFile(std::string_view name);
  // One summary row naming every failed file; nothing when none failed.
  void ReportFailedFiles();

  const std::string& PendingText() const { return pending_; }
  int RowCount() const { return rowCount_; }

  std::vector<std::string> FailedFiles;

 private:
  void AddRow(std::string_view text);

  JobHost& host_;
  std::string pending_;  // lines each followed by CR
  int rowCount_ = 0;
};

// Blocks for the given seconds, rounded to whole milliseconds; no events run.
void WaitSeconds(float seconds);

}  // namespace varnolith
