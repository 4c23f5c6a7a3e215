// Route chaining and ordering: turns the one-segment-per-entity path table
// into machining routes. Each operation group gets a start marker at its
// leftmost point, segments of a group are linked end to end (reversed where
// needed, the smoothest continuation first), routes are ordered so that each
// starts near where the last one ended, then by sequence number, and every
// record of a route takes the machining values of the route's first record.
#pragma once

#include "core/context/job_context.h"
#include "core/model/job_model.h"

namespace varnolith {

// Links the segments of each operation group into routes within
// model.PointTolerance (drawing units), orders them and marks each route's
// first record with the route-start mark. Meter 2 rises by 5 before each
// of the nine steps and once after the last; a Stop found there ends the
// run: " USER ABORTED " is reported, job.JobAborted set and false returned.
// The path table is then left part-way. The interpretation run calls it
// when the path table holds records.
[[nodiscard]] bool ChainAndOrderRoutes(JobContext& job, JobModel& model);

}  // namespace varnolith
