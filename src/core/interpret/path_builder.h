// Turns the lines, arcs and polylines of one routing layer into path
// records carrying the machining values of the layer's codes, or of a tag
// text placed on the entity.
#pragma once

#include "core/dxf/entity_table.h"
#include "core/interpret/entity_loader.h"
#include "core/interpret/job_model.h"
#include "core/job/job_context.h"

namespace varnolith {

class PathBuilder {
 public:
  // Appends the records of every top-face entity on the layer of
  // `model.OperationList[operation]`. False when the job was given up (a
  // code whose value does not fit its field).
  bool BuildOperationPaths(JobContext& job, DrawingEntities& drawing, JobModel& model,
                           EntityLoader& loader, int operation);

 private:
  // The header is loaded in `header`; `n` stands on the record after it and
  // is left after the polyline's SEQEND.
  bool BuildPolyline(JobContext& job, DrawingEntities& drawing, JobModel& model,
                     EntityLoader& loader, int operation, const CurrentEntity& header, int& n);

  // A polyline header without widths of its own keeps the last ones given.
  float startWidth_ = 0;
  float endWidth_ = 0;
};

// One report line naming the entity types on routing layers that are never
// cut (CIRCLE, SPLINE, INSERT ...), so that nothing is left out silently.
void ReportUncutEntities(JobContext& job, const DrawingEntities& drawing, const JobModel& model);

}  // namespace varnolith
