#include "cli/watch.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/job/automatic_start.h"
#include "core/platform/file_lookup.h"

namespace varnolith {
namespace {

constexpr useconds_t kTickMicroseconds = 500'000;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// No one at a window: no pauses, no program shown, nothing to raise.
class UnattendedWindow : public AutoStartWindow {
 public:
  bool Attended() const override { return false; }
  void EnablePreview(bool) override {}
  void EnableFileListRefresh(bool) override {}
  void BringToFront() override {}
  void RestoreFront() override {}
  void SendToBack() override {}
  void EndProgram() override {}
  void ShowPaused(bool) override {}
  void WaitForEvents() override {}
  void ShowMainWindow(bool) override {}
};

}  // namespace

int WatchSourceDirectory(CliHost& host, JobContext& job) {
  const Settings& settings = job.settings();
  if (!settings.AS1 && !settings.AS2) {
    host.Note(
        "--watch: the automatic start is off in the settings (AutoStartTemp, AutoStartBatch)");
    return 2;
  }
  std::error_code error;
  const auto source = FindPathNoCase(settings.DXFPath);
  if (settings.DXFPath.empty() || !source || !std::filesystem::is_directory(*source, error)) {
    host.Note("--watch: no source directory " + settings.DXFPath + " (give --source or DXFPath)");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A job's writes to a pipe go on after the signal; the sleep between
  // ticks ends at once all the same.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  host.Note("watching " + *source + " for " + (settings.AS1 ? "Temp.DXF" : "BATCH.LST"));
  UnattendedWindow window;
  AutomaticStart start(job, window, {});
  while (stopSignal == 0 && !start.Ended()) {
    start.Tick();
    if (stopSignal == 0) ::usleep(kTickMicroseconds);
  }
  host.Note(std::string("stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
  return 0;
}

}  // namespace varnolith
