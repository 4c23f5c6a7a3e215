// One conversion: a drawing in, a CNC program out. Sets the job values,
// checks the drawing exists, then reads and interprets it; the outcome is
// `JobAborted`, the pending report lines and the programs written.
#pragma once

#include <string_view>

#include "core/context/job_context.h"

namespace varnolith {

// A job line: the drawing's path, then optionally a blank and the output
// name (a name, or a directory when it ends in a separator).
void RunConversionJob(JobContext& job, std::string_view jobLine);

// The same job with the drawing's path and the output name given apart, so
// that paths holding blanks work.
void RunConversionJob(JobContext& job, std::string_view dxfPath, std::string_view outputName);

}  // namespace varnolith
