// The part border: found from border lines and polylines or a panel SOLID,
// it gives the program origin, the part's size and thickness, and decides
// whether the drawing is in inches or millimetres.
#pragma once

#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"
#include "core/interpret/entity_loader.h"
#include "core/model/job_model.h"

namespace varnolith {

// One walk over the drawing: collects the routing layers into the operation
// list and the border into extent slot 5. False when the job was given up
// (an empty panel, no border at all).
[[nodiscard]] bool ScanBorderAndOperations(JobContext& job, DrawingEntities& drawing,
                                           JobModel& model, EntityLoader& loader);

// Origin, width and height from slot 5; inches when the border is smaller
// than the InchMetric limits; the point tolerance of three millimetres.
void DecideUnits(const Settings& settings, JobModel& model);
// A warning where the drawing's header names the other unit: the size rule
// still decides, but one of the two is wrong.
void WarnOfHeaderUnits(JobContext& job, const DrawingEntities& drawing, const JobModel& model);

// Every path point relative to the part origin, on the top face.
void MoveIntoPartFrame(JobModel& model);

// Mirrors the path for an origin at the right or top side of the part.
void MirrorForOriginCorner(JobModel& model);

}  // namespace varnolith
