// Turns the finished path table into the program's motion lines: a route
// start line ("G88") where a route begins, a straight move ("G1") for each
// straight segment end and a circular move ("G2", "G3") for each arc. They
// are an intermediate form that route output reads back by their letter
// words and rebuilds with tool offsets; no depth is written on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/interpret/job_model.h"
#include "core/job/job_host.h"
#include "core/output/coordinate_format.h"

namespace varnolith {

// Tool number as written after "T": above 200 the last two digits of n - 200
// and "M66" (205 -> "05M66"); below 100 Str(n) with its leading blank; 100 to
// 200 a letter from "a" and a digit (123 -> "c3", 200 -> "a0").
std::string ToolCode(std::int16_t n);

// Appends the motion lines of records 1 to PathCount to `programLines` and
// uses the table up (PathCount is 0 afterwards). Coordinates go through
// `format`; an arc whose chord is longer than its diameter shows the
// message of ArcCentre through `host`.
void TranslatePathRecords(JobModel& job, JobHost& host, const CoordinateFormat& format,
                          std::vector<std::string>& programLines);

}  // namespace varnolith
