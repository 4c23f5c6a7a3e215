// Route output: reads the program's intermediate motion lines back, gathers
// each route's moves and replaces them by the tool path offset by half the
// tool diameter, written with the decimals chosen for the drawing's unit.
// Every other line is copied in place; reading stops after "M2".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/job_context.h"
#include "core/context/job_host.h"
#include "core/output/motion_lines.h"
#include "core/output/program_text.h"
#include "core/settings/settings.h"

namespace varnolith {

// The number after the first `letter` in the line, read from the text up to
// the letter's next occurrence by the drawing number rule; 0 without one.
double ReadWordNumber(std::string_view line, char letter);

// What route output gives back: the program's lines, or why a route could
// not be cut.
struct RebuiltRoutes {
  ProgramText Lines;
  std::string Refusal;  // empty, or the report line naming the route's place
};

// The program's lines with its routes rebuilt, as they are written. A route starts at a "G88"
// line, whose T word (1 to 8) picks the tool diameter TD[t] in millimetres;
// its "G1", "G2" and "G3" lines are replaced by the offset path: a route
// start line "G88 T<tool> X.. Y..", then "G1 X.. Y.." and "G2"/"G3" lines
// with I and J relative to the previous line's end. Numbers are written with
// "#####0." and the decimals of PrcI (inch drawings) or PrcM; moves and
// route start points held as numbers are read as their text with those
// decimals would give them. A route of tool 1 to 8 whose diameter is
// missing is written without offset, with a warning once per tool.
//
// A route its tool cannot cut (an inside corner the tool cannot reach into,
// a route whose every arc is smaller than the tool) leaves a Refusal, "Tool
// too large for inside corner at X.. Y.." or "Tool too large for arc at X..
// Y..": the job ends with it and writes no program.
//
// Nothing, when that precision text is not a usable number of decimals.
std::optional<RebuiltRoutes> RebuildRouteLines(std::vector<ProgramLine> program,
                                               bool drawingInInches, const Settings& settings,
                                               JobContext& job);

}  // namespace varnolith
