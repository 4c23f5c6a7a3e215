#include "core/job/manual_batch.h"

#include "core/job/conversion_job.h"
#include "core/output/graphics_editor.h"

namespace varnolith {
void ManualBatch::StartPressed() {
  pressEndedPause_ = job_.StopRequest == StopState::PausedForContinue;
  job_.JobAborted = false;
  job_.StopRequest = StopState::ManualBatchRunning;
}

void ManualBatch::StartReleased() {
  if (pressEndedPause_) {
    pressEndedPause_ = false;
    return;
  }
  if (running_) return;  // the button is off while a batch runs
  RunBatch();
}

void ManualBatch::RunBatch() {
  running_ = true;
  window_.ShowBatchRunning(true);
  job_.report.ReportClear();
  job_.report.FailedFiles.clear();
  bool anySelected = false;
  for (int row = 1; row <= window_.FileRowCount() && !anySelected; ++row) {
    anySelected = window_.FileRowSelected(row);
  }
  if (anySelected) ConvertSelectedRows();
  window_.ShowBatchRunning(false);
  running_ = false;
}

void ManualBatch::ConvertSelectedRows() {
  window_.ShowConverting(true);
  job_.FirstJobOfBatch = true;
  // The row count is read anew each time: the list is not refreshed while
  // the batch runs, but a row may still be erased.
  for (int row = 1; row <= window_.FileRowCount(); ++row) {
    if (!window_.FileRowSelected(row)) continue;
    // Path and name go to the job apart, so that names with blanks convert.
    RunConversionJob(job_, job_.settings().DXFPath + window_.FileRowLongName(row), "");
    job_.report.ReportFlush();
    WaitSeconds(kAfterJobWait);
    AfterJob();
    if (job_.StopAsked()) break;
  }
  window_.ClearFileSelection();
  job_.report.ReportFailedFiles();
  window_.ShowConverting(false);
}

void ManualBatch::AfterJob() {
  if (job_.settings().GAMP != 0) {
    if (job_.settings().PFM != 0) PauseForMessages(job_, window_);
    job_.host.LetEventsRun();
    // Continue clears JobAborted, so after a pause a failed job's program
    // is shown too; Stop skips it.
    if (job_.StopRequest <= StopState::Idle && !job_.JobAborted) {
      WaitForEditor(job_, window_, StartGraphicsEditor(job_, job_.settings().GCodePath));
      job_.host.LetEventsRun();
    }
  }
  ResetMeters(job_);
}

}  // namespace varnolith
