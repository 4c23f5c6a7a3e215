// The automatic start: other programs hand drawings over by dropping
// Temp.DXF (one drawing) or BATCH.LST (a job list, answered by PROC.LST)
// into the source directory, and a drawing named on the command line is
// converted shortly after the start, which then ends the program. Driven
// by a timer that calls Tick every 500 ms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/job/after_job.h"
#include "core/job/batch_list.h"

namespace varnolith {

// What the automatic start needs from the main window besides the job host.
class AutoStartWindow : public JobWindow {
 public:
  // Someone may be at the window: only then does a job pause for messages
  // and show its program.
  virtual bool Attended() const = 0;
  // The preview frame, off while an automatic batch runs.
  virtual void EnablePreview(bool enabled) = 0;
  // The file list refresh, off from a batch's start to the end of its first job.
  virtual void EnableFileListRefresh(bool enabled) = 0;
  // Remembers the window that is active now and makes the main window topmost.
  virtual void BringToFront() = 0;
  // Gives the remembered window the top again.
  virtual void RestoreFront() = 0;
  // After each job: the file list has the focus and the main window goes
  // to the bottom of the others, no longer topmost.
  virtual void SendToBack() = 0;
  // Ends the program without saving the settings.
  virtual void EndProgram() = 0;
};

class AutomaticStart {
 public:
  // `arguments`: the program's arguments. /S, /K, /V and /A count only as
  // whole arguments, in any case; the others are the command-line job.
  AutomaticStart(JobContext& job, AutoStartWindow& window,
                 const std::vector<std::string>& arguments);

  // One timer tick. A tick that comes while one runs (events run during a
  // job) returns at once, as does every tick once the program was ended.
  void Tick();
  bool Ended() const { return ended_; }

 private:
  struct DropFile {
    std::string Path;  // where it is, or where it is looked for
    bool Exists = false;
    std::uintmax_t Size = 0;
  };

  void Poll();
  // The drop file `name` in the source directory, as named here.
  std::string DropPath(const char* name) const;
  // The drop file `name` there in any case.
  DropFile Find(const char* name) const;
  void DeleteStaleDropFiles();
  void TryTempDrawing();
  // False when the tick ends here: an empty list was taken away.
  bool TryBatchList();
  void RunTempJob(const std::string& path);
  void RunBatch(const std::string& text);
  void StartBatch();
  void AfterJob(const std::string& destination);
  void RunCommandLineJob();
  // Deletes a drop file; false, with a report row, when it stays.
  bool Delete(const std::string& path);
  // A problem with a drop file is reported once, not on every tick.
  void ReportOnce(const std::string& text);
  void End();

  JobContext& job_;
  AutoStartWindow& window_;
  bool keepDropFiles_ = false;  // /S
  bool endAfterBatch_ = false;  // /K
  bool showGraphic_ = false;    // /V
  std::string commandLineJob_;
  bool commandLineGiven_ = false;

  int tickCount_ = 0;  // counts the first ticks, stays at 3
  bool ticking_ = false;
  bool ended_ = false;
  // Temp.DXF's size at the tick before; a file is converted once its size
  // stands still, so that one still being written is not read half.
  std::intmax_t tempSize_ = -1;
  // The size of a Temp.DXF that was converted but could not be deleted:
  // it is not converted again until it changes.
  std::intmax_t stuckTempSize_ = -1;
  std::string lastProblem_;
};

}  // namespace varnolith
