// One conversion: a drawing in, a CNC program out. Sets the job values,
// checks the drawing exists, then reads and interprets it; the outcome is
// `JobAborted`, the pending report lines and the programs written.
#pragma once

#include <optional>
#include <string_view>

#include "core/context/job_context.h"
#include "core/output/drawn_routes.h"

namespace varnolith {

// A job line: the drawing's path, then optionally a blank and the output
// name (a name, or a directory when it ends in a separator).
void RunConversionJob(JobContext& job, std::string_view jobLine);

// The same job with the drawing's path and the output name given apart, so
// that paths holding blanks work.
void RunConversionJob(JobContext& job, std::string_view dxfPath, std::string_view outputName);

// The routes of a drawing as its conversion would cut them, before leads
// and tool offset, without writing a program. Nothing when the drawing
// cannot be converted or turns code generation off: the job's pending
// report says why, and JobAborted is set unless code generation was off.
std::optional<DrawnRoutes> ReadDrawnRoutes(JobContext& job, std::string_view dxfPath);

}  // namespace varnolith
