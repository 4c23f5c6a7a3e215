#include "core/job/after_job.h"

namespace varnolith {
namespace {

constexpr int kMeters = 6;

}  // namespace

void PauseForMessages(JobContext& job, JobWindow& window) {
  window.ShowPaused(true);
  job.StopRequest = StopState::PausedForContinue;
  // Continue makes it "running" again, Stop makes it "stop asked".
  while (job.StopRequest > StopState::StopAsked) window.WaitForEvents();
  window.ShowPaused(false);
}

void WaitForEditor(JobContext& job, JobWindow& window, ProcessId editor) {
  if (editor == 0) return;
  window.ShowMainWindow(false);
  job.host.LetEventsRun();
  WaitForProcessEnd(editor);
  window.ShowMainWindow(true);
}

void ResetMeters(JobContext& job) {
  for (int meter = 0; meter < kMeters; ++meter) job.SetMeter(meter, 0);
  job.host.SetProgressInterval(0);
}

}  // namespace varnolith
