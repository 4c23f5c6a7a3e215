// Draws a program read back as a self-contained SVG picture, in the
// program's own unit and with Y up as on the machine: the part outline from
// the size line with its origin corner marked, every route in order with
// its number at its start and arrows along its direction, the cut as wide
// as the tool at low opacity, and dashed rapid moves between routes. With
// the check against the drawing: the drawn routes thin grey under the cut,
// leads in their own colour and each gouge as a red circle of the tool
// where it reaches deepest, with its depth.
#pragma once

#include <array>
#include <string>

#include "core/output/drawn_routes.h"
#include "core/output/gouge_check.h"
#include "core/output/program_reader.h"
#include "core/settings/settings.h"

namespace varnolith {

// The diameters of the settings' TD boxes (millimetres) in inches or millimetres.
PlotToolDiameters ReadPlotToolDiameters(const Settings& settings, bool inches);

// `program` must have been read without a problem; `check`, when given,
// is of `program` against `drawn`. A tool of no known diameter has its cut
// not drawn.
std::string PlotProgramSvg(const ReadProgramResult& program, const PlotToolDiameters& diameters,
                           const DrawnRoutes* drawn = nullptr, const ProgramCheck* check = nullptr);

}  // namespace varnolith
