// Route output: gathers each route's moves from the program's commands and
// replaces them by the tool path offset by half the tool diameter, written
// with the decimals chosen for the drawing's unit. Every line of text is
// copied in place; nothing is written after the program's end line.
#pragma once

#include <optional>
#include <string>

#include "core/context/job_context.h"
#include "core/output/program_commands.h"
#include "core/output/program_text.h"
#include "core/settings/settings.h"

namespace varnolith {

// What route output gives back: the program's lines, or why a route could
// not be cut.
struct RebuiltRoutes {
  ProgramText Lines;
  std::string Refusal;  // empty, or the report line naming the route's place
};

// The program's lines with its routes rebuilt, as they are written. A route
// starts at a route start, whose tool (1 to 8) picks the tool diameter TD[t]
// in millimetres; its moves are replaced by the offset path: a route start
// line "G88 T<tool> X.. Y..", then "G1 X.. Y.." and "G2"/"G3" lines with I
// and J relative to the previous line's end. Numbers are written with
// "#####0." and the decimals of PrcI (inch drawings) or PrcM, those the
// commands were read with. A route of tool 1 to 8 whose diameter is missing
// is written without offset, with a warning once per tool.
//
// A route its tool cannot cut (an inside corner the tool cannot reach into,
// a route whose every arc is smaller than the tool) leaves a Refusal, "Tool
// too large for inside corner at X.. Y.." or "Tool too large for arc at X..
// Y..": the job ends with it and writes no program.
//
// Nothing, when that precision text is not a usable number of decimals.
std::optional<RebuiltRoutes> RebuildRouteLines(ProgramCommands program, bool drawingInInches,
                                               const Settings& settings, JobContext& job);

}  // namespace varnolith
