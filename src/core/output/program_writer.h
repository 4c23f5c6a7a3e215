// The last stage of a conversion: assembles the CNC program around the
// motion lines, rebuilds the routes with their tool offsets, cuts long
// programs into portions, adds the parts-list line and writes the files.
#pragma once

#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/model/job_model.h"
#include "core/output/program_text.h"

namespace varnolith {

// Writes the job's program (or its portions); on failure sets JobAborted
// with a report line and lists the output name as failed.
void WriteCncProgram(JobContext& job, JobModel& model);

// Writes `lines` to `path` through a temporary file renamed into place, so
// a failed write leaves an earlier program intact; a link, pipe or device
// at `path` is left alone and fails the write. A failed write sets
// JobAborted with a report line naming the path and the system's reason,
// and lists the output name as failed.
[[nodiscard]] bool WriteProgramFile(JobContext& job, const std::string& path,
                                    const ProgramText& lines);

}  // namespace varnolith
