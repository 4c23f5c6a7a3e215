// The program on its way to route output, as commands: route starts and the
// moves of routes held as numbers, and lines of text. Every line is read
// once, where it enters: a line of text by its letter words as the program
// would read it (so a drawing's own G-code lines may start routes, join them
// or end the program), a move of the motion lines by its numbers as their
// printed form reads back. Route output then works on exactly the numbers
// the program's text would carry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/number_texts.h"
#include "core/output/coordinate_format.h"
#include "core/output/motion_lines.h"

namespace varnolith {

// The number after the first `letter` in the line, read from the text up to
// the letter's next occurrence by the drawing number rule; 0 without one.
double ReadWordNumber(std::string_view line, char letter);

struct ProgramCommand {
  enum class Type : std::uint8_t {
    Text,        // a line copied as it stands
    End,         // the program's end line: nothing after it is written
    RouteStart,  // a route starting at (X, Y) with tool Tool, written "T" and its text
    Line,        // a straight move of the route to (X, Y)
    Arc,         // an arc of the route to (X, Y)
  };
  Type What = Type::Text;
  bool Clockwise = false;  // an arc's turn: "G2", else "G3"
  std::int32_t Tool = 0;   // a route start's tool number; 0 when unusable
  // Text, End and RouteStart: where the text is kept, beside the commands
  // (a move has none, and a program is mostly moves).
  std::uint32_t TextAt = 0;
  double X = 0, Y = 0;  // the end point, or the route's start point
  double I = 0, J = 0;  // an arc's centre from where it starts
  double Radius = 0;    // an arc given by its radius alone; 0 otherwise
};

// The commands of one program, made in its order. Moves reach a route only
// after a route has started: before that they are lines of text.
class ProgramCommands final : public MotionLineSink {
 public:
  explicit ProgramCommands(const CoordinateFormat& format);

  void Reserve(std::size_t commands) { commands_.reserve(commands); }

  // A line of text, read by its words: a header line ("G150(") or a comment
  // ("*", "-") is only text; an "M" word of 2 ends the program; a "G" word
  // of 88 starts a route at its X and Y with its "T" word's tool; once a
  // route has started, G 1 is a straight move and G 2 or G 3 an arc by its
  // "I" and "J", or by its radius "U" where that is not 0. G words round
  // halves to even.
  void AddText(std::string line);

  // The motion lines, their numbers as their text with the format reads
  // back. A route start whose own words hold an X, a Y or an end word is read
  // as its line of text; a move before any route has started is kept as its
  // text.
  void RouteStart(std::string_view words, float x, float y) override;
  void Line(float feed, float x, float y) override;
  void Arc(bool clockwise, float x, float y, float i, float j) override;

  std::size_t size() const { return commands_.size(); }
  std::span<const ProgramCommand> Commands() const { return commands_; }
  const std::string& TextOf(const ProgramCommand& command) const { return texts_[command.TextAt]; }

 private:
  // The words of route start lines, read once for a run of starts of one
  // layer: whether they make the line a route start, and with which tool.
  struct StartWords {
    std::string words;
    bool startsRoute = false;
    std::int32_t tool = 0;
    std::uint32_t toolText = 0;
  };
  ProgramCommand& Add(ProgramCommand::Type what, double x, double y);
  ProgramCommand& AddWithText(ProgramCommand::Type what, std::string text);
  std::uint32_t Keep(std::string text);

  // A number of the motion lines as its text reads back.
  struct ReadBack {
    CoordinateFormat format;
    double operator()(float value) const { return CoordinateAsRead(value, format); }
  };

  CoordinateFormat format_;
  NumberTexts<float, ReadBack> numbers_;
  StartWords lastStart_;
  bool routeStarted_ = false;
  std::vector<ProgramCommand> commands_;
  std::vector<std::string> texts_;
};

}  // namespace varnolith
