// Turns the finished path table into the program's motion lines: a route
// start line ("G88") where a route begins, a straight move ("G1") for each
// straight segment end and a circular move ("G2", "G3") for each arc. They
// are an intermediate form that route output reads back by their letter
// words and rebuilds with tool offsets; no depth is written on them.
//
// Moves and route start points are held as their numbers: route output
// replaces nearly all of them, and reads a number as its text would give it,
// so a number becomes text only where no route takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context/job_host.h"
#include "core/model/job_model.h"
#include "core/output/coordinate_format.h"

namespace varnolith {

// Tool number as written after "T": above 200 the last two digits of n - 200
// and "M66" (205 -> "05M66"); below 100 Str(n) with its leading blank; 100 to
// 200 a letter from "a" and a digit (123 -> "c3", 200 -> "a0").
std::string ToolCode(std::int16_t n);

// MoveCode of a route start line: its words before the point in Text, its
// point in X and Y.
inline constexpr std::int8_t RouteStartCode = 88;

// A line of the program on its way to route output: a line of text, a move
// (MoveCode 1, 2 or 3) held as the numbers its text is written from, or a
// route start line.
struct ProgramLine {
  std::string Text;          // the line; empty for a move
  std::int8_t MoveCode = 0;  // G1, G2, G3 or RouteStartCode
  float Feed = 0;            // a G1's F word; 0 writes none
  float X = 0, Y = 0;        // the end point
  float I = 0, J = 0;        // G2 and G3: the centre, from the move's start
};

// The line as the program writes it: a move's words are "G1" with its feed
// word, or "G2" / "G3", then " X.. Y.." and for an arc " I.. J..", each
// number through `format`; a route start line's are its words, then " X.. Y..".
std::string LineText(const ProgramLine& line, const CoordinateFormat& format);

// Appends the motion lines of the path table's data records to
// `programLines` and uses the table up (it is empty afterwards). An arc whose chord is
// longer than its diameter shows the message of ArcCentre through `host`.
// `format` is the program's: an arc that starts visibly away from where the
// line before it ended is reached by a straight move first.
void TranslatePathRecords(JobModel& job, const CoordinateFormat& format, JobHost& host,
                          std::vector<ProgramLine>& programLines);

}  // namespace varnolith
