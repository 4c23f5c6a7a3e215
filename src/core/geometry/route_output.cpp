#include "core/geometry/route_output.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/geometry/angle_arc.h"
#include "core/geometry/offset_path.h"
#include "core/job/number_text.h"
#include "core/output/coordinate_format.h"
#include "core/output/number_texts.h"

namespace varnolith {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// The header line and comment lines carry the drawing's own words; a
// description such as "ROOM 2" must neither end the program nor be read as
// a move.
bool IsHeaderOrComment(std::string_view line) {
  return line.starts_with("G150(") || line.starts_with('*') || line.starts_with('-');
}

// The tool of a route start line: its number (0 when unusable) and the
// text written after "T" on the rebuilt line.
struct RouteTool {
  int number = 0;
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
  tool.number = static_cast<int>(value);
  tool.text = std::to_string(tool.number);
  return tool;
}

// The signed offset of a route: half the tool diameter, tool on the left.
double ToolOffset(int tool, const Settings& settings, bool drawingInInches) {
  if (tool < 1 || tool > 8) return 0;
  const double diameter = ParseDrawingNumber(settings.TD[static_cast<std::size_t>(tool)]);
  if (!std::isfinite(diameter)) return 0;
  const double unit = drawingInInches ? 25.4 : 1.0;
  return -(diameter / 2) / unit;
}

// Writes route lines with the fixed number pattern; I and J are taken from
// the last point written, after rounding.
class RouteLineWriter {
 public:
  RouteLineWriter(int decimals, ProgramText& lines)
      : texts_(PatternText{"#####0." + std::string(static_cast<std::size_t>(decimals), '0'),
                           decimals}),
        lines_(lines) {}

  void Write(const RouteLine& line, const std::string& toolText) {
    const double i = line.CentreX - lastX_;
    const double j = line.CentreY - lastY_;
    // Built in one buffer and stored at its own size.
    std::string& text = buffer_;
    text.clear();
    if (line.Code == 88) {
      text += "G88 T";
      text += toolText;
    } else {
      text += line.Code == 1 ? "G1" : (line.Code == 2 ? "G2" : "G3");
    }
    lastX_ = AppendWord(text, " X", line.X);
    lastY_ = AppendWord(text, " Y", line.Y);
    if (line.Code == 2 || line.Code == 3) {
      AppendWord(text, " I", i);
      AppendWord(text, " J", j);
    }
    lines_.Add(text);
  }

 private:
  // A number's text and the value read back from it.
  struct NumberWord {
    std::string text;
    double value = 0;
  };
  struct PatternText {
    std::string pattern;
    int decimals;
    NumberWord operator()(double value) const {
      return {FormatPattern(value, pattern), RoundedDecimals(value, decimals)};
    }
  };

  // Appends the word and gives the number as written.
  double AppendWord(std::string& line, std::string_view letter, double number) {
    const NumberWord& word = texts_.Of(number);
    line += letter;
    line += word.text;
    return word.value;
  }

  NumberTexts<double, PatternText> texts_;
  std::string buffer_;
  ProgramText& lines_;
  double lastX_ = 0, lastY_ = 0;  // the last point written, after rounding
};

}  // namespace

double ReadWordNumber(std::string_view line, char letter) {
  const std::size_t at = line.find(letter);
  if (at == std::string_view::npos) return 0;
  std::string_view word = line.substr(at + 1);
  return ParseDrawingNumber(word.substr(0, word.find(letter)));
}

std::optional<ProgramText> RebuildRouteLines(std::vector<ProgramLine> program, bool drawingInInches,
                                             const Settings& settings, JobHost& host) {
  const auto format = ReadCoordinateFormat(settings, drawingInInches);
  if (!format) return std::nullopt;
  ProgramText programLines;
  // A route line is some 30 characters with its line end.
  programLines.Reserve(program.size(), program.size() * 32);
  RouteLineWriter writer(format->Decimals(), programLines);
  // A move's number as the route reads it back from the move's text.
  struct ReadBack {
    const CoordinateFormat& format;
    double operator()(float value) const { return CoordinateAsRead(value, format); }
  };
  NumberTexts<float, ReadBack> numbers(ReadBack{*format});

  // The route being gathered: record 0 is its start, the rest its moves.
  std::vector<SegmentRecord> segments;
  bool gathering = false;
  RouteTool tool;
  PointXY current;
  std::vector<RouteLine> path;
  KnownAngles angles;

  auto finishRoute = [&] {
    if (!gathering) return;
    gathering = false;
    path.clear();
    OffsetRoutePath(segments, host, path, angles);
    for (const RouteLine& line : path) writer.Write(line, tool.text);
  };

  for (ProgramLine& programLine : program) {
    if (programLine.MoveCode != 0) {
      if (!gathering) {  // a move outside any route keeps its place
        programLines.Add(LineText(programLine, *format));
        continue;
      }
      const double x = numbers.Of(programLine.X);
      const PointXY to{x, numbers.Of(programLine.Y)};
      if (programLine.MoveCode == 1) {
        if (to != current) {  // a move that repeats the current point is dropped
          segments.push_back({1, segments[0].Offset, to.X, to.Y, 0, 0, 0});
          current = to;
        }
        continue;
      }
      const double i = numbers.Of(programLine.I);
      const double j = numbers.Of(programLine.J);
      segments.push_back({programLine.MoveCode, segments[0].Offset, to.X, to.Y, current.X + i,
                          current.Y + j, std::sqrt(i * i + j * j)});
      current = to;
      continue;
    }
    std::string& line = programLine.Text;
    if (IsHeaderOrComment(line)) {
      programLines.Add(line);
      continue;
    }
    if (RoundHalfEven(ReadWordNumber(line, 'M')) == 2) {
      finishRoute();
      programLines.Add(line);
      return programLines;  // nothing after the program's end
    }
    const double g = RoundHalfEven(ReadWordNumber(line, 'G'));
    if (g == 88) {
      finishRoute();
      tool = ReadRouteTool(line);
      current = {ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')};
      segments.assign(1, {88, ToolOffset(tool.number, settings, drawingInInches), current.X,
                          current.Y, 0, 0, 0});
      gathering = true;
    } else if (gathering && g == 1) {
      const PointXY to{ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')};
      if (to != current) {
        segments.push_back({1, segments[0].Offset, to.X, to.Y, 0, 0, 0});
        current = to;
      }
    } else if (gathering && (g == 2 || g == 3)) {
      const double u = ReadWordNumber(line, 'U');
      const double i = ReadWordNumber(line, 'I');
      const double j = ReadWordNumber(line, 'J');
      const PointXY to{ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')};
      SegmentRecord arc{static_cast<std::int16_t>(g), segments[0].Offset, to.X, to.Y, 0, 0, 0};
      if (u == 0) {
        arc.Radius = std::sqrt(i * i + j * j);
        arc.CentreX = current.X + i;
        arc.CentreY = current.Y + j;
      } else {
        arc.Radius = u;
        arc.CentreX = arc.CentreY = RadiusOnlyCentre;
      }
      segments.push_back(arc);
      current = to;
    } else {
      // Everything else, moves outside any route included, keeps its place.
      programLines.Add(line);
      continue;
    }
    std::string().swap(line);  // read: its memory goes back at once
  }
  finishRoute();
  return programLines;
}

}  // namespace varnolith
