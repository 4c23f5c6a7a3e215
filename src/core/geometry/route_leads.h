// Lead-ins and lead-outs: short approach and departure paths joined to the
// routes of the path table, on closed contours cut with cutter compensation
// and on routes that start or end on the part border, with the depths at
// which the tool ramps along them.
#pragma once

#include "core/context/job_context.h"
#include "core/model/job_model.h"

namespace varnolith {

// Rebuilds the path table (routes chained, ordered and in the part frame)
// with the leads of every qualifying route, after dropping start markers,
// tapered polyline vertices and empty slots. Does nothing unless leads are
// synthesized with a lead length or a layer carried an LD code. Meter 4
// shows the progress.
void SynthesizeRouteLeads(JobContext& job, JobModel& model);

}  // namespace varnolith
