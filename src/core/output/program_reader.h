// Reads a written program back into its moves: the size line, the header,
// each route start and every straight and circular move, with the point it
// starts from. The portions of a split program are read as one text joined
// in order; each repeats the size line and the header. A line the reader
// cannot take as what it says is an error naming its line number: nothing
// is guessed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/angle_arc.h"

namespace varnolith {

enum class ProgramMoveKind {
  RouteStart,        // "G88": the tool goes down at To
  Straight,          // "G1"
  Clockwise,         // "G2", seen from above with Y up
  CounterClockwise,  // "G3"
};

struct ProgramMove {
  ProgramMoveKind Kind = ProgramMoveKind::Straight;
  int Line = 0;      // line number in the text read, from 1
  int Route = 0;     // the route it belongs to, from 1
  PointXY From, To;  // a route start's From is where the route before ended, or its own point
  PointXY Centre;    // circular moves: from I and J (relative to From) or from R
  std::string Tool;  // route starts: the text after "T"
  bool operator==(const ProgramMove&) const = default;
};

struct ProgramSize {
  bool Inches = false;  // "G70"; "G71" is millimetres
  double Width = 0, Height = 0;
  double Thickness = 0;  // 0 when the size line gives no Z
  bool operator==(const ProgramSize&) const = default;
};

struct ReadProgramResult {
  std::string Problem;  // "line N: ..." when a line cannot be read; nothing else is then valid
  ProgramSize Size;
  std::string Header;  // the first "G150(" line
  std::vector<ProgramMove> Moves;
  int RouteCount = 0;
};

// Lines end in CR LF or LF. The text must start with its size line ("G70" or
// "G71" with X and Y, optionally Z). Header ("G150("), comment ("*", "-", "(")
// and blank lines, the offset line ("G92..."), and lines of words that move
// nothing in the plane (no X, Y, I, J or R, such as "M2") are passed over. A
// circular move gives its centre by I and J or by R (positive: the shorter
// arc; negative: the longer one); X or Y left out of a move keep their value.
ReadProgramResult ReadProgram(std::string_view text);

// A circular move's radius, from its start.
double ArcRadius(const ProgramMove& move);
// The angle (radians) a circular move turns from its start to its end in
// its own direction: above 0 and at most a whole turn, a whole turn when
// they meet.
double ArcSweep(const ProgramMove& move);

}  // namespace varnolith
