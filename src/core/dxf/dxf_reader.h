// Reads the ENTITIES section of an ASCII DXF drawing into the entity table:
// the values later stages use, the face of each entity from its extrusion
// direction, the polyline's layer on its vertices, the layer of the
// instructions title, and a shift that makes negative coordinates positive.
#pragma once

#include <string>

#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"

namespace varnolith {

// Reads the ENTITIES section of `path` into `drawing`; `path` becomes "~"
// when the file has none. A Stop, a path that is not a regular file, a file
// that ends before ENDSEC, a binary DXF, a line longer than any DXF value or
// a value its field cannot hold ends the job: a report line and
// job.JobAborted.
void ReadDxf(JobContext& job, std::string& path, DrawingEntities& drawing);

}  // namespace varnolith
