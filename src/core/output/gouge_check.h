// The gouge check: each route's cut, a disc of its tool's radius swept
// along its moves, must stay off the material the drawing keeps. The tool
// cuts on the left of a route's direction of travel, so the right side of
// a drawn route is the part. A route's cut gouges where it reaches past
// its own drawn line into the part, or past another route's drawn line
// from that route's cut side into its part.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/output/coordinate_format.h"
#include "core/output/drawn_routes.h"
#include "core/output/program_reader.h"

namespace varnolith {

// Diameters of tools 1 to 8 in the program's unit, slot 0 unused; 0 where
// the diameter is not known, and that tool's cut is then taken as its line.
using PlotToolDiameters = std::array<double, 9>;

// The diameter of a route start's tool ("3"), 0 for a tool it does not hold.
double ToolDiameter(const PlotToolDiameters& diameters, const std::string& tool);

struct Gouge {
  int Route = 0;         // from 1
  double Depth = 0;      // how far the cut reaches into the part, in the program's unit
  PointXY At;            // the tool's centre at the deepest point
  std::size_t Move = 0;  // the move of the program there
};

struct ProgramCheck {
  std::string Problem;        // the program does not belong to the drawing; nothing else is valid
  std::vector<bool> Lead;     // by move of the program: a move of a lead-in or a lead-out
  std::vector<Gouge> Gouges;  // the deepest point of each route that gouges, in route order
};

// `program` must have been read without a problem; `drawn` are the routes
// of its drawing. Cuts reaching less than `tolerance` past a line are the
// rounding of the written numbers. A lead-in is the moves of a route before
// its cut first runs along its drawn route, a lead-out those after it
// last does.
ProgramCheck CheckProgram(const ReadProgramResult& program, const DrawnRoutes& drawn,
                          const PlotToolDiameters& diameters, double tolerance);

// "Route 3 cuts 3.172 mm into the part at X311.314 Y202.828", numbers with
// the format's decimals.
std::string GougeText(const Gouge& gouge, bool inches, const CoordinateFormat& format);

}  // namespace varnolith
