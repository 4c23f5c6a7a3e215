#include "core/output/route_output.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "core/base/number_text.h"
#include "core/base/number_texts.h"
#include "core/base/text_utils.h"
#include "core/geometry/offset_path.h"
#include "core/model/angle_arc.h"
#include "core/output/coordinate_format.h"
#include "core/output/move_line.h"

namespace varnolith {
namespace {

// The signed offset of a route: half the tool diameter, tool on the left.
// Read once per program for tools 1 to 8; other tools have none.
class ToolOffsets {
 public:
  ToolOffsets(const Settings& settings, bool drawingInInches) {
    const double unit = drawingInInches ? 25.4 : 1.0;
    for (std::size_t tool = 1; tool < offsets_.size(); ++tool) {
      const double diameter = ParseDrawingNumber(settings.TD[tool]);
      offsets_[tool] = std::isfinite(diameter) ? -(diameter / 2) / unit : 0;
    }
  }
  double Of(int tool) const {
    return tool >= 1 && tool <= 8 ? offsets_[static_cast<std::size_t>(tool)] : 0;
  }
  // Tools 1 to 8 take their diameter from the settings: true where it is
  // missing there (empty, 0 or not a number).
  bool Missing(int tool) const { return tool >= 1 && tool <= 8 && Of(tool) == 0; }

 private:
  std::array<double, 9> offsets_{};  // slot 0 unused
};

// Writes route lines with the fixed number pattern straight into the
// program's text; I and J are taken from the last point written, after
// rounding.
class RouteLineWriter {
 public:
  RouteLineWriter(int decimals, ProgramText& lines)
      : numbers_{decimals,
                 "#####0." + std::string(static_cast<std::size_t>(decimals), '0'),
                 NumberTexts<double, QuickText>(QuickText{decimals}),
                 {}},
        lines_(lines) {}

  // A route start's words are "T" and its tool.
  void Write(const RouteLine& line, std::string_view startWords) {
    const double i = line.CentreX - lastX_;
    const double j = line.CentreY - lastY_;
    const MoveKind kind = line.Code == 88  ? MoveKind::RouteStart
                          : line.Code == 1 ? MoveKind::Line
                          : line.Code == 2 ? MoveKind::ClockwiseArc
                                           : MoveKind::CounterClockwiseArc;
    WriteMoveLine(lines_, numbers_, kind,
                  kind == MoveKind::RouteStart ? startWords : std::string_view(), line.X, line.Y, i,
                  j);
    lastX_ = numbers_.Written(line.X);
    lastY_ = numbers_.Written(line.Y);
  }

  // A number as the route lines write it.
  std::string Number(double number) const { return FormatPattern(number, numbers_.pattern); }

 private:
  // A number's text and the number it reads back as; no text (size 0)
  // where the quick way cannot write it.
  struct NumberWord {
    std::array<char, kMostFixedDecimals> text;
    std::size_t size = 0;
    double value = 0;
  };
  struct QuickText {
    int decimals;
    NumberWord operator()(double number) const {
      NumberWord word;
      if (const FixedDecimalsText written = WriteFixedDecimals(word.text.data(), number, decimals);
          written.End != nullptr) {
        word.size = static_cast<std::size_t>(written.End - word.text.data());
        word.value = written.Value;
      }
      return word;
    }
  };
  // The numbers' texts, the quick way where it can write them.
  struct Numbers {
    int decimals;
    std::string pattern;
    NumberTexts<double, QuickText> texts;
    std::string text;  // the last text the quick way could not write

    std::string_view operator()(double number) {
      const NumberWord& word = texts.Of(number);
      if (word.size != 0) return {word.text.data(), word.size};
      text = FormatPattern(number, pattern);
      return text;
    }
    // The number as its text reads back.
    double Written(double number) {
      const NumberWord& word = texts.Of(number);
      return word.size != 0 ? word.value : RoundedDecimals(number, decimals);
    }
  };

  Numbers numbers_;
  ProgramText& lines_;
  double lastX_ = 0, lastY_ = 0;  // the last point written, after rounding
};

}  // namespace

std::optional<RebuiltRoutes> RebuildRouteLines(ProgramCommands program, bool drawingInInches,
                                               const Settings& settings, JobContext& job) {
  const auto format = ReadCoordinateFormat(settings, drawingInInches);
  if (!format) return std::nullopt;
  RebuiltRoutes rebuilt;
  ProgramText& programLines = rebuilt.Lines;
  // A route line is some 30 characters with its line end.
  programLines.Reserve(program.size(), program.size() * 32);
  RouteLineWriter writer(format->Decimals(), programLines);
  const ToolOffsets offsets(settings, drawingInInches);
  // The route being gathered: record 0 is its start, the rest its moves.
  std::vector<SegmentRecord> segments;
  bool gathering = false;
  int tool = 0;            // the route's tool number
  std::string startWords;  // "T" and its tool, as the rebuilt start line has them
  PointXY current;
  std::vector<RouteLine> path;
  KnownAngles angles;
  std::array<bool, 9> warnedOfTool{};  // slot 0 unused

  // Whether the route could be cut; if not, the refusal is made.
  auto finishRoute = [&] {
    if (!gathering) return true;
    gathering = false;
    if (segments.size() > 1 && offsets.Missing(tool) &&
        !std::exchange(warnedOfTool[static_cast<std::size_t>(tool)], true)) {
      job.ReportWarning("Tool " + std::to_string(tool) +
                        " has no diameter: routes written without offset");
    }
    path.clear();
    const UncuttableRoute uncuttable =
        OffsetRoutePath(segments, format->Step(), job.host, path, angles);
    if (uncuttable.What != UncuttableRoute::Kind::None) {
      rebuilt.Refusal = std::string(uncuttable.What == UncuttableRoute::Kind::Arc
                                        ? "Tool too large for arc at X"
                                        : "Tool too large for inside corner at X") +
                        writer.Number(uncuttable.At.X) + " Y" + writer.Number(uncuttable.At.Y);
      return false;
    }
    for (const RouteLine& line : path) writer.Write(line, startWords);
    return true;
  };

  // A move of the route, written field by field in its place: one handed
  // over whole was built on the stack and read back wider than written,
  // which stalls on every move.
  auto addMove = [&segments](int code, PointXY to, PointXY centre, double radius) {
    SegmentRecord& move = segments.emplace_back();
    move.Code = static_cast<std::int16_t>(code);
    move.Offset = segments[0].Offset;
    move.X = to.X;
    move.Y = to.Y;
    move.CentreX = centre.X;
    move.CentreY = centre.Y;
    move.Radius = radius;
  };

  auto startRoute = [&](const ProgramCommand& routeStart) {
    if (!finishRoute()) return false;
    tool = routeStart.Tool;
    startWords = "T" + program.TextOf(routeStart);
    current = {routeStart.X, routeStart.Y};
    segments.assign(1, {88, offsets.Of(tool), current.X, current.Y, 0, 0, 0});
    gathering = true;
    return true;
  };

  for (const ProgramCommand& command : program.Commands()) {
    switch (command.What) {
      case ProgramCommand::Type::Text:
        programLines.Add(program.TextOf(command));
        break;
      case ProgramCommand::Type::End:
        if (finishRoute()) programLines.Add(program.TextOf(command));
        return rebuilt;  // nothing after the program's end
      case ProgramCommand::Type::RouteStart:
        if (!startRoute(command)) return rebuilt;
        break;
      case ProgramCommand::Type::Line:
        // A move that repeats the current point is dropped.
        if (const PointXY to{command.X, command.Y}; to != current) {
          addMove(1, to, {0, 0}, 0);
          current = to;
        }
        break;
      case ProgramCommand::Type::Arc: {
        const PointXY to{command.X, command.Y};
        const int code = command.Clockwise ? 2 : 3;
        if (command.Radius == 0) {
          addMove(code, to, {current.X + command.I, current.Y + command.J},
                  std::sqrt(command.I * command.I + command.J * command.J));
        } else {
          addMove(code, to, {RadiusOnlyCentre, RadiusOnlyCentre}, command.Radius);
        }
        current = to;
        break;
      }
    }
  }
  finishRoute();
  return rebuilt;
}

}  // namespace varnolith
