// Other programs the converter starts and waits for.
#pragma once

namespace varnolith {

// A started program's process id; 0 when none was started.
using ProcessId = int;

// Blocks without limit until the process ends, then releases it. Returns at
// once for 0 or a process that is not our child.
void WaitForProcessEnd(ProcessId process);

}  // namespace varnolith
