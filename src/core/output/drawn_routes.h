// The routes as the drawing gives them: chained and ordered, in the part
// frame and mirrored for the origin corner as the program is, in the
// drawing's unit, but without leads and without the tool offset. The cut
// of a program is checked against them.
#pragma once

#include <vector>

#include "core/model/job_model.h"
#include "core/output/coordinate_format.h"
#include "core/output/program_reader.h"

namespace varnolith {

// The drawn lines and arcs as moves, each route opened by a RouteStart at
// its first point and numbered from 1 in program order; From of a route
// start is its own point. A route without moves is left out, as the
// program leaves it out.
struct DrawnRoutes {
  std::vector<ProgramMove> Moves;
  // By route, from route 1 at 0: drawn for cutting on the right of its
  // direction ("G42"). The part lies on the other side of a route drawn
  // for a side; the program cuts on the left of one drawn for neither.
  std::vector<bool> CutOnRight;
};

// `model` holds the routes chained and moved into the part frame, before
// leads are added. Messages about the drawing's arcs are left to the
// program's own translation of them.
DrawnRoutes DrawnRoutesOf(JobModel model, const CoordinateFormat& format);

}  // namespace varnolith
