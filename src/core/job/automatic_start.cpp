#include "core/job/automatic_start.h"

#include <filesystem>
#include <system_error>

#include "core/base/text_utils.h"
#include "core/job/conversion_job.h"
#include "core/output/graphics_editor.h"
#include "core/platform/file_lookup.h"
#include "core/platform/regular_file.h"

namespace varnolith {
namespace {

constexpr int kStartTicks = 3;  // polling proper starts some 2 s after the first tick

bool IsSwitch(const std::string& argument, char letter) {
  return argument.size() == 2 && argument[0] == '/' && UpperCase(argument.substr(1))[0] == letter;
}

}  // namespace

AutomaticStart::AutomaticStart(JobContext& job, AutoStartWindow& window,
                               const std::vector<std::string>& arguments)
    : job_(job), window_(window) {
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument, 'S')) {
      keepDropFiles_ = true;
    } else if (IsSwitch(argument, 'K')) {
      endAfterBatch_ = true;
    } else if (IsSwitch(argument, 'V')) {
      showGraphic_ = true;
    } else if (IsSwitch(argument, 'A')) {
      job_.AppendPartsList = true;
    } else {
      if (!commandLineJob_.empty()) commandLineJob_.push_back(' ');
      commandLineJob_ += argument;
    }
  }
  commandLineGiven_ = !arguments.empty();
}

void AutomaticStart::Tick() {
  if (ticking_ || ended_) return;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(ticking_);
  if (tickCount_ == 1 && !keepDropFiles_) DeleteStaleDropFiles();
  if (tickCount_ < kStartTicks) {
    ++tickCount_;
    return;
  }
  Poll();
}

void AutomaticStart::Poll() {
  const Settings& settings = job_.settings();
  if (settings.AS1) {
    TryTempDrawing();
  } else if (settings.AS2 || keepDropFiles_) {
    if (!TryBatchList()) return;
  }
  if (ended_) return;
  window_.EnablePreview(true);
  if (commandLineGiven_) RunCommandLineJob();
}

std::string AutomaticStart::DropPath(const char* name) const {
  std::string path = NativePath(job_.settings().DXFPath);
  if (!path.empty() && !EndsInSeparator(path)) path.push_back('/');
  return path + name;
}

AutomaticStart::DropFile AutomaticStart::Find(const char* name) const {
  DropFile drop;
  drop.Path = DropPath(name);
  if (const auto found = FindPathNoCase(drop.Path)) {
    drop.Path = *found;
    drop.Exists = true;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(drop.Path, error);
    if (!error) drop.Size = size;
  }
  return drop;
}

void AutomaticStart::DeleteStaleDropFiles() {
  for (const char* name : {"Temp.DXF", "BATCH.LST"}) {
    const DropFile stale = Find(name);
    if (stale.Exists) Delete(stale.Path);
  }
}

void AutomaticStart::TryTempDrawing() {
  const DropFile temp = Find("Temp.DXF");
  if (!temp.Exists || temp.Size == 0) {
    tempSize_ = stuckTempSize_ = -1;
    return;
  }
  const auto size = static_cast<std::intmax_t>(temp.Size);
  if (size == stuckTempSize_) return;
  stuckTempSize_ = -1;
  if (size != tempSize_) {
    tempSize_ = size;
    return;
  }
  tempSize_ = -1;
  RunTempJob(temp.Path);
}

bool AutomaticStart::TryBatchList() {
  const DropFile list = Find("BATCH.LST");
  if (!list.Exists) {
    lastProblem_.clear();
    return true;
  }
  const RegularFileText read = ReadRegularFile(list.Path, kLargestJobList);
  if (read.Missing) return true;  // taken away since it was found
  // A list that cannot be read, or not be deleted, stays for its owner to
  // see to: run, it would run again on every tick.
  if (!read.Problem.empty()) {
    ReportOnce("Unable to read " + list.Path + ": " + read.Problem);
    return true;
  }
  if (!Delete(list.Path)) return true;
  lastProblem_.clear();
  if (read.Text.empty()) return false;
  RunBatch(read.Text);
  return true;
}

void AutomaticStart::StartBatch() {
  window_.EnablePreview(false);
  job_.report.ReportClear();
  job_.StopRequest = StopState::Idle;
  job_.FirstJobOfBatch = true;
  job_.report.FailedFiles.clear();
  window_.EnableFileListRefresh(false);
  window_.BringToFront();
  job_.host.LetEventsRun();
}

void AutomaticStart::RunTempJob(const std::string& path) {
  StartBatch();
  // The drop file's own name, so that the program is called Temp unless
  // the drawing names it.
  RunConversionJob(job_, DropPath("Temp.DXF"), "");
  job_.report.ReportFlush();
  // One that stays would be converted again on every tick; a new drawing
  // of another size is taken as usual.
  if (!Delete(path)) stuckTempSize_ = static_cast<std::intmax_t>(Find("Temp.DXF").Size);
  window_.RestoreFront();
  AfterJob(job_.settings().GCodePath);
}

void AutomaticStart::RunBatch(const std::string& text) {
  StartBatch();
  const Settings& settings = job_.settings();
  const std::vector<BatchListJob> jobs = ReadBatchList(text, settings.DXFPath, settings.GCodePath);
  const BatchOutcome outcome = RunBatchList(
      job_, jobs, {}, [this](const BatchListJob& ran) { AfterJob(DirectoryPart(ran.OutputPath)); });
  window_.RestoreFront();
  WriteProcList(job_, settings.DXFPath, outcome.ProcList);
  job_.report.ReportFailedFiles();
  if (endAfterBatch_) End();
}

void AutomaticStart::AfterJob(const std::string& destination) {
  const Settings& settings = job_.settings();
  window_.EnableFileListRefresh(true);
  job_.report.ReportFlush();
  if (window_.Attended()) {
    WaitSeconds(kAfterJobWait);
    if (settings.PFM != 0 || job_.JobAborted) PauseForMessages(job_, window_);
  }
  ResetMeters(job_);
  job_.host.LetEventsRun();
  window_.SendToBack();
  // Continue clears JobAborted, so after a pause a failed job's program is
  // shown too; Stop skips it, and the batch goes on.
  if (window_.Attended() && !job_.CodeOff && !job_.StopAsked() &&
      (settings.GAAP != 0 || showGraphic_) && !job_.JobAborted) {
    WaitForEditor(job_, window_, StartGraphicsEditor(job_, destination));
  }
  job_.StopRequest = StopState::Idle;
}

void AutomaticStart::RunCommandLineJob() {
  window_.BringToFront();
  job_.host.LetEventsRun();
  // Switches alone name no drawing: there is no job to run, only the end.
  if (!commandLineJob_.empty()) {
    RunConversionJob(job_, commandLineJob_);
    job_.report.ReportFlush();
  }
  commandLineJob_.clear();
  commandLineGiven_ = false;
  End();
}

bool AutomaticStart::Delete(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (!error) return true;
  ReportOnce("Unable to delete " + path + ": " + error.message());
  return false;
}

void AutomaticStart::ReportOnce(const std::string& text) {
  if (text == lastProblem_) return;
  lastProblem_ = text;
  job_.report.ReportLine(text);
}

void AutomaticStart::End() {
  ended_ = true;
  window_.EndProgram();
}

}  // namespace varnolith
