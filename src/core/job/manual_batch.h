// The manual batch: converts the drawings selected in the main window's file
// list, one job per selected row in row order, with Stop, the pause for
// messages and the graphics editor after each job.
#pragma once

#include <string>

#include "core/context/job_context.h"
#include "core/job/after_job.h"

namespace varnolith {

// What the manual batch needs from the main window besides the job host:
// the file list's selection and the state of its buttons and timers.
class BatchWindow : public JobWindow {
 public:
  // The file list, rows numbered from 1.
  virtual int FileRowCount() const = 0;
  virtual bool FileRowSelected(int row) const = 0;
  virtual std::string FileRowLongName(int row) const = 0;
  // Clears the file list's selection and gives the list the focus.
  virtual void ClearFileSelection() = 0;
  // While a batch runs, Exit reads "Stop" and the automatic start and the
  // preview frame are off.
  virtual void ShowBatchRunning(bool running) = 0;
  // While its rows are converted, the file list refresh and Start are off.
  virtual void ShowConverting(bool converting) = 0;
};

class ManualBatch {
 public:
  ManualBatch(JobContext& job, BatchWindow& window) : job_(job), window_(window) {}

  // Start pressed: the job is sound again and the batch runs, or goes on
  // when it was paused.
  void StartPressed();
  // Start released: runs the batch over the selected rows, unless the press
  // ended a pause.
  void StartReleased();
  // Stop: the batch ends after its current job; a running read or
  // interpretation ends at its next check.
  void Stop() { job_.StopRequest = StopState::StopAsked; }
  // From the start of a batch to its end, Exit reads "Stop".
  bool Running() const { return running_; }

 private:
  void RunBatch();
  void ConvertSelectedRows();
  void AfterJob();

  JobContext& job_;
  BatchWindow& window_;
  bool running_ = false;
  bool pressEndedPause_ = false;
};

}  // namespace varnolith
