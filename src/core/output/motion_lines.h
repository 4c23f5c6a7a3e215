// Turns the finished path table into the program's motion lines: a route
// start line ("G88") where a route begins, a straight move ("G1") for each
// straight segment end and a circular move ("G2", "G3") for each arc. They
// are an intermediate form that route output rebuilds with tool offsets; no
// depth is written on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/context/job_host.h"
#include "core/model/job_model.h"
#include "core/output/coordinate_format.h"
#include "core/output/move_line.h"

namespace varnolith {

// Tool number as written after "T": above 200 the last two digits of n - 200
// and "M66" (205 -> "05M66"); below 100 Str(n) with its leading blank; 100 to
// 200 a letter from "a" and a digit (123 -> "c3", 200 -> "a0").
std::string ToolCode(std::int16_t n);

// "F" and the feed, or nothing for a feed of 0.
std::string FeedWord(float feed);

// Where the motion lines go, one call a line, their numbers as the path
// table holds them.
class MotionLineSink {
 public:
  // A route start line: "G88 ", its words, then its point.
  virtual void RouteStart(std::string_view words, float x, float y) = 0;
  // A straight move: "G1", the feed word of `feed`, then its end point.
  virtual void Line(float feed, float x, float y) = 0;
  // An arc ("G2" clockwise, "G3"): its end point, then its centre (i, j)
  // from where it starts.
  virtual void Arc(bool clockwise, float x, float y, float i, float j) = 0;

 protected:
  ~MotionLineSink() = default;
};

// A motion line as the program writes it where no route takes it: "G88 "
// and a route start's words, "G1" and a straight move's feed word, or "G2"
// / "G3"; then its numbers through `format` (I and J for arcs only).
std::string MotionLineText(MoveKind kind, std::string_view words, float x, float y, float i,
                           float j, const CoordinateFormat& format);

// Hands the motion lines of the path table's data records to `lines` and
// uses the table up (it is empty afterwards). An arc whose chord is longer
// than its diameter shows the message of ArcCentre through `host`. `format`
// is the program's: an arc that starts visibly away from where the line
// before it ended is reached by a straight move first.
void TranslatePathRecords(JobModel& job, const CoordinateFormat& format, JobHost& host,
                          MotionLineSink& lines);

}  // namespace varnolith
