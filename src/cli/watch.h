// varnolith-cli --watch: the automatic start without a window, on the
// source directory, until SIGINT or SIGTERM.
#pragma once

#include "cli/cli_host.h"
#include "core/context/job_context.h"

namespace varnolith {

// Polls every 500 ms with the automatic start's rules, never pausing and
// showing no program; a signal ends the run once the tick under way is
// done, so no drop file is left half processed. Gives the exit status.
int WatchSourceDirectory(CliHost& host, JobContext& job);

}  // namespace varnolith
