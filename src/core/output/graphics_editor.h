// Shows a newly written program in the CNC vendor's graphics editor.
#pragma once

#include <string_view>

#include "core/context/job_context.h"
#include "core/platform/process.h"

namespace varnolith {

// Starts the graphics editor on the last program written into
// `destination`; the editor's process, or 0 when none was started. No
// editor is handed programs yet: every call gives 0.
ProcessId StartGraphicsEditor(JobContext& job, std::string_view destination);

}  // namespace varnolith
