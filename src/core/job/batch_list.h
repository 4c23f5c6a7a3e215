// Job lists in the BATCH.LST format: one drawing per line, optionally
// followed by the output, each with or without directory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/job/job_context.h"

namespace varnolith {

// The text of the job list file at `path`, or nothing, with `problem` set to
// the report line that says why, naming the path. A path that is not a
// regular file (a FIFO, a device, a directory) is refused without waiting.
std::optional<std::string> ReadBatchListFile(const std::string& path, std::string& problem);

struct BatchListJob {
  std::string DxfPath;     // directory + name without extension
  std::string OutputPath;  // directory + program name
};

// Splits a list's text into jobs: double quotes read as blanks, lines
// upper-cased and trimmed, empty lines skipped, words split at runs of
// blanks. Missing directories come from the source and destination paths.
std::vector<BatchListJob> ReadBatchList(std::string_view text, std::string_view sourceDir,
                                        std::string_view destinationDir);

struct BatchOutcome {
  std::string ProcList;  // each job's output name followed by CR LF
  int FailedJobs = 0;
};

// Runs each job of the list, one report row per job. `progress` is told
// before each job how many are done and which drawing comes next.
BatchOutcome RunBatchList(JobContext& job, const std::vector<BatchListJob>& jobs,
                          const std::function<void(std::size_t done, std::size_t total,
                                                   std::string_view dxf)>& progress = {});

}  // namespace varnolith
