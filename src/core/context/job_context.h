// The state a conversion job reads and leaves behind: the job values, the
// flags by which stages and batch controllers talk, the batch values and
// what must outlive a job. One context serves a whole run of the program.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/job_host.h"
#include "core/context/process_report.h"

namespace varnolith {

// Title of message boxes and first word of the instructions title text.
constexpr std::string_view ProductName() { return "Varnolith"; }

enum class StopState : std::int16_t {  // values of `StopRequest`
  ManualBatchRunning = -1,
  Idle = 0,
  StopAsked = 1,
  PausedForContinue = 2
};

struct JobContext {
  explicit JobContext(JobHost& jobHost) : host(jobHost), report(jobHost) {}

  const Settings& settings() const { return host.CurrentSettings(); }
  bool StopAsked() const { return StopRequest == StopState::StopAsked; }
  // Meters 0..5 of the status frame; the value is kept here so that stages
  // can raise a meter only when it shows less.
  void SetMeter(int meter, int percent);
  int Meter(int meter) const { return meters_.at(static_cast<std::size_t>(meter)); }
  // A report line about a program that is written but may not cut what the
  // drawing means; a strict run fails the job for it.
  void ReportWarning(std::string_view text);
  // The job gives up on its drawing: `lines` go to the report in order, the
  // drawing joins the failed files and the job is aborted.
  void GiveUp(std::initializer_list<std::string_view> lines) { GiveUpListing(JobDxfFile, lines); }
  // As GiveUp, with `failed` listed among the failed files: the program that
  // could not be written, or a job that never reached its drawing.
  void GiveUpListing(std::string_view failed, std::initializer_list<std::string_view> lines);
  // A Stop the user asked for ends the job here: " USER ABORTED " in the
  // report and the job aborted, its drawing not counted as failed. True when
  // the job ends.
  [[nodiscard]] bool EndIfStopAsked() {
    if (!StopAsked()) return false;
    report.ReportAppend(" USER ABORTED ");
    JobAborted = true;
    return true;
  }

  JobHost& host;
  ProcessReport report;

  std::string JobDxfFile;     // full path of the drawing
  std::string JobOutputName;  // program name, or a directory when it ends in a separator
  std::string JobDxfName;     // file-name part of the drawing as given
  std::string JobDxfDir;      // directory part of JobDxfFile, ends in a separator, or empty

  bool JobAborted = false;  // the current job failed or was stopped
  int JobWarnings = 0;      // warning lines of the current job
  bool CodeOff = false;     // the drawing turned code generation off: no program
  StopState StopRequest = StopState::Idle;

  bool FirstJobOfBatch = false;  // the next program starts a new parts list
  bool AppendPartsList = false;  // the /A switch: keep an existing parts list
  bool StrictWarnings = false;   // a job with warnings fails, its program still written
  std::string LastProgramName;   // the last program file written
  // The files of the last job's program: the whole program, or its portions
  // in order; empty until one is written.
  std::vector<std::string> LastProgramFiles;
  // The description in the last program's header, shown with it in the editor.
  std::string LastDescription;
  // The graphics editor's first start-up pause is spent; once in a run.
  bool EditorStartedOnce = false;

 private:
  std::array<int, 6> meters_{};
};

}  // namespace varnolith
