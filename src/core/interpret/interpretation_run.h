// The conversion's main procedure once a drawing is read: notes, layer
// codes, border and units, tool paths, routes, leads, then the program.
#pragma once

#include "core/dxf/entity_table.h"
#include "core/job/job_context.h"

namespace varnolith {

// Runs the interpretation stages in their fixed order on a drawing just
// read. The entity table is released once the paths are built.
void RunInterpretation(JobContext& job, DrawingEntities& drawing);

}  // namespace varnolith
