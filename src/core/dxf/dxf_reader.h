// Reads the ENTITIES section of an ASCII DXF drawing into the entity table:
// the values later stages use, the face of each entity from its extrusion
// direction, the polyline's layer on its vertices, the layer of the
// instructions title, and a shift that makes negative coordinates positive.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"

namespace varnolith {

enum class DxfRead : std::uint8_t {
  Read,        // the ENTITIES section is in the table
  NoEntities,  // the file has none: a message was shown, the table is empty
  Ended,       // the job ended: a Stop, or a report line and the file listed as failed
};

// Reads the ENTITIES section of `path` into `drawing`. A Stop, a path that
// is not a regular file, a file that ends before ENDSEC, a binary DXF, a
// line longer than any DXF value or a value its field cannot hold ends the
// job; a Stop leaves what was read so far in the table.
[[nodiscard]] DxfRead ReadDxf(JobContext& job, const std::string& path, DrawingEntities& drawing);

}  // namespace varnolith
