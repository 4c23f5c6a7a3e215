// Job lists in the BATCH.LST format: one drawing per line, optionally
// followed by the output, each with or without directory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/job_context.h"

namespace varnolith {

struct BatchListJob {
  std::string DxfPath;     // directory + name without extension
  std::string OutputPath;  // directory + program name
  // The line as read when it holds more than two words: it is not run, for
  // nobody can tell which word names what.
  std::string Refused;
};

// Splits a list's text into jobs: double quotes read as blanks, lines
// ended by CR, LF or CR LF, upper-cased and trimmed, empty lines skipped,
// words split at runs of blanks and tabs. Missing directories come from
// the source and destination paths.
std::vector<BatchListJob> ReadBatchList(std::string_view text, std::string_view sourceDir,
                                        std::string_view destinationDir);

struct BatchOutcome {
  std::string ProcList;  // each job's output name followed by CR LF
  int FailedJobs = 0;
};

// A job list this large names something else than drawings; it is not read.
inline constexpr std::size_t kLargestJobList = std::size_t{64} << 20;

// Runs each job of the list, one report row per job; a refused line is
// reported and counted as failed. `progress` is told before each job how
// many are done and which drawing comes next; `afterJob` is called after
// each job's row is shown, with the job it ran.
BatchOutcome RunBatchList(JobContext& job, const std::vector<BatchListJob>& jobs,
                          const std::function<void(std::size_t done, std::size_t total,
                                                   std::string_view dxf)>& progress = {},
                          const std::function<void(const BatchListJob&)>& afterJob = {});

// Writes the answer file PROC.LST into `dir` in one step, replacing an
// earlier one. On failure reports what could not be written and why, and
// gives false.
bool WriteProcList(JobContext& job, const std::string& dir, std::string_view text);

}  // namespace varnolith
