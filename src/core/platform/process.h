// Other programs the converter starts and waits for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolith {

// A started program's process id; 0 when none was started.
using ProcessId = int;

// A program started, or why it was not.
struct StartedProcess {
  ProcessId Process = 0;  // 0 when it was not started
  std::string Problem;    // the reason, when it was not
};

// Starts `argv` (program first, then its arguments, each passed as it
// stands: no shell reads them) with this program's environment and current
// directory. A Windows program (a name ending in .exe, .bat or .pif, in any
// case) runs through `wine`; it and a program named without a directory
// are looked for in `searchPath`, directories separated by ":" as in $PATH.
StartedProcess StartProcess(const std::vector<std::string>& argv, std::string_view searchPath);

// The first executable regular file called `name` in the directories of
// `searchPath`; an empty directory is the current one.
std::optional<std::string> FindOnSearchPath(std::string_view name, std::string_view searchPath);

// $PATH, or "" when it is not set.
std::string SystemSearchPath();

// Blocks without limit until the process ends, then releases it. Returns at
// once for 0 or a process that is not our child.
void WaitForProcessEnd(ProcessId process);

}  // namespace varnolith
