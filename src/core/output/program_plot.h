// Draws a program read back as a self-contained SVG picture, in the
// program's own unit and with Y up as on the machine: the part outline from
// the size line with its origin corner marked, every route in order with
// its number at its start and arrows along its direction, the cut as wide
// as the tool at low opacity, and dashed rapid moves between routes.
#pragma once

#include <array>
#include <string>

#include "core/output/program_reader.h"
#include "core/settings/settings.h"

namespace varnolith {

// Diameters of tools 1 to 8 in the program's unit, slot 0 unused; 0 where
// the diameter is not known, and the cut of that tool is then not drawn.
using PlotToolDiameters = std::array<double, 9>;

// The diameters of the settings' TD boxes (millimetres) in inches or millimetres.
PlotToolDiameters ReadPlotToolDiameters(const Settings& settings, bool inches);

// `program` must have been read without a problem.
std::string PlotProgramSvg(const ReadProgramResult& program, const PlotToolDiameters& diameters);

}  // namespace varnolith
