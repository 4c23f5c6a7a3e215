#include "core/output/program_commands.h"

#include <cmath>
#include <utility>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"

namespace varnolith {
namespace {

// The header line and comment lines carry the drawing's own words; a
// description such as "ROOM 2" must neither end the program nor be read as
// a move.
bool IsHeaderOrComment(std::string_view line) {
  return line.starts_with("G150(") || line.starts_with('*') || line.starts_with('-');
}

bool EndsProgram(std::string_view line) { return RoundHalfEven(ReadWordNumber(line, 'M')) == 2; }

// The tool of a route start line: its number (0 when unusable) and the
// text written after "T" on the rebuilt line.
struct RouteTool {
  std::int32_t number = 0;
  std::string text = "0";
};

RouteTool ReadRouteTool(std::string_view line) {
  RouteTool tool;
  const std::size_t at = line.find('T');
  if (at == std::string_view::npos) return tool;
  std::string_view word = line.substr(at + 1);
  word = word.substr(0, word.find('T'));
  const std::size_t first = word.find_first_not_of(' ');
  if (first != std::string_view::npos && IsLower(word[first])) {
    // A letter tool code (tools 100 to 200) keeps its text, without offset.
    std::size_t end = first;
    while (end < word.size() && (IsLower(word[end]) || IsDigit(word[end]))) ++end;
    tool.text = std::string(word.substr(first, end - first));
    return tool;
  }
  const double value = RoundHalfEven(ParseDrawingNumber(word));
  if (!(std::fabs(value) <= 32767)) return tool;
  tool.number = static_cast<std::int32_t>(value);
  tool.text = std::to_string(tool.number);
  return tool;
}

}  // namespace

double ReadWordNumber(std::string_view line, char letter) {
  const std::size_t at = line.find(letter);
  if (at == std::string_view::npos) return 0;
  std::string_view word = line.substr(at + 1);
  return ParseDrawingNumber(word.substr(0, word.find(letter)));
}

ProgramCommands::ProgramCommands(const CoordinateFormat& format)
    : format_(format), numbers_(ReadBack{format}) {}

ProgramCommand& ProgramCommands::Add(ProgramCommand::Type what, double x, double y) {
  // Filled field by field in its place: a command handed over whole was
  // built on the stack and read back wider than written, which stalls.
  ProgramCommand& command = commands_.emplace_back();
  command.What = what;
  command.X = x;
  command.Y = y;
  return command;
}

std::uint32_t ProgramCommands::Keep(std::string text) {
  texts_.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

ProgramCommand& ProgramCommands::AddWithText(ProgramCommand::Type what, std::string text) {
  ProgramCommand& command = commands_.emplace_back();
  command.What = what;
  command.TextAt = Keep(std::move(text));
  return command;
}

void ProgramCommands::AddText(std::string line) {
  using Type = ProgramCommand::Type;
  if (IsHeaderOrComment(line)) {
    AddWithText(Type::Text, std::move(line));
    return;
  }
  if (EndsProgram(line)) {
    AddWithText(Type::End, std::move(line));
    return;
  }
  const double g = RoundHalfEven(ReadWordNumber(line, 'G'));
  const bool move = routeStarted_ && (g == 1 || g == 2 || g == 3);
  if (g != 88 && !move) {
    // Everything else, moves outside any route included, keeps its place.
    AddWithText(Type::Text, std::move(line));
    return;
  }
  const double x = ReadWordNumber(line, 'X');
  const double y = ReadWordNumber(line, 'Y');
  if (g == 88) {
    RouteTool tool = ReadRouteTool(line);
    ProgramCommand& start = Add(Type::RouteStart, x, y);
    start.Tool = tool.number;
    start.TextAt = Keep(std::move(tool.text));
    routeStarted_ = true;
  } else if (g == 1) {
    Add(Type::Line, x, y);
  } else {
    ProgramCommand& arc = Add(Type::Arc, x, y);
    arc.Clockwise = g == 2;
    arc.I = ReadWordNumber(line, 'I');
    arc.J = ReadWordNumber(line, 'J');
    arc.Radius = ReadWordNumber(line, 'U');
  }
}

void ProgramCommands::RouteStart(std::string_view words, float x, float y) {
  if (words != lastStart_.words) {
    // Read as the whole line would be read where they hold no X or Y: the
    // point's words come last.
    lastStart_.words = words;
    const std::string line = "G88 " + lastStart_.words;
    lastStart_.startsRoute = words.find_first_of("XY") == std::string_view::npos &&
                             !EndsProgram(line) && RoundHalfEven(ReadWordNumber(line, 'G')) == 88;
    if (lastStart_.startsRoute) {
      RouteTool tool = ReadRouteTool(line);
      lastStart_.tool = tool.number;
      lastStart_.toolText = Keep(std::move(tool.text));
    }
  }
  if (!lastStart_.startsRoute) {
    AddText(MotionLineText(MoveKind::RouteStart, words, x, y, 0, 0, format_));
    return;
  }
  ProgramCommand& start = Add(ProgramCommand::Type::RouteStart, numbers_.Of(x), numbers_.Of(y));
  start.Tool = lastStart_.tool;
  start.TextAt = lastStart_.toolText;
  routeStarted_ = true;
}

void ProgramCommands::Line(float feed, float x, float y) {
  if (!routeStarted_) {
    AddWithText(ProgramCommand::Type::Text,
                MotionLineText(MoveKind::Line, FeedWord(feed), x, y, 0, 0, format_));
    return;
  }
  const double readX = numbers_.Of(x);
  Add(ProgramCommand::Type::Line, readX, numbers_.Of(y));
}

void ProgramCommands::Arc(bool clockwise, float x, float y, float i, float j) {
  if (!routeStarted_) {
    AddWithText(ProgramCommand::Type::Text,
                MotionLineText(clockwise ? MoveKind::ClockwiseArc : MoveKind::CounterClockwiseArc,
                               {}, x, y, i, j, format_));
    return;
  }
  const double readX = numbers_.Of(x);
  ProgramCommand& arc = Add(ProgramCommand::Type::Arc, readX, numbers_.Of(y));
  arc.Clockwise = clockwise;
  arc.I = numbers_.Of(i);
  arc.J = numbers_.Of(j);
}

}  // namespace varnolith
