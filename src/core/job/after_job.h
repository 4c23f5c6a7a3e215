// What every batch does between two jobs when someone may be watching: the
// pause for messages and the wait for the graphics editor.
#pragma once

#include "core/context/job_context.h"
#include "core/platform/process.h"

namespace varnolith {

// Seconds after each job's row is shown: the row is seen before the next
// job starts.
inline constexpr float kAfterJobWait = 0.3f;

// The part of the main window a pause and the editor's wait need.
class JobWindow {
 public:
  virtual ~JobWindow() = default;
  // Paused for messages: Start is on, has the focus and reads "Continue";
  // afterwards it reads "Start" again.
  virtual void ShowPaused(bool paused) = 0;
  // Lets window events run, sleeping until one comes: the pause loop.
  virtual void WaitForEvents() = 0;
  // The main window is hidden while the graphics editor shows a program.
  virtual void ShowMainWindow(bool shown) = 0;
};

// Waits until Continue (the job is sound again) or Stop is pressed.
void PauseForMessages(JobContext& job, JobWindow& window);

// Waits, with the main window hidden, until the editor ends; at once when
// none was started.
void WaitForEditor(JobContext& job, JobWindow& window, ProcessId editor);

// The six meters back to 0 and the progress timer off.
void ResetMeters(JobContext& job);

}  // namespace varnolith
