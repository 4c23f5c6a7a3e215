#include "core/output/route_output.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/base/number_text.h"
#include "core/base/number_texts.h"
#include "core/base/text_utils.h"
#include "core/geometry/offset_path.h"
#include "core/model/angle_arc.h"
#include "core/output/coordinate_format.h"

namespace varnolith {
namespace {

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

// What a route start line held as its words gives: whether it starts a
// route, and with which tool. Lines of one layer repeat their words, so the
// last words read are kept with what they gave.
struct StartWords {
  std::string words;
  bool startsRoute = false;
  RouteTool tool;
};

// Its words read as the whole line would be read where they hold no X or
// Y: the point's words come last.
StartWords ReadStartWords(std::string_view words) {
  StartWords read;
  read.words = words;
  read.startsRoute = words.find_first_of("XY") == std::string_view::npos &&
                     !IsHeaderOrComment(words) && RoundHalfEven(ReadWordNumber(words, 'M')) != 2 &&
                     RoundHalfEven(ReadWordNumber(words, 'G')) == 88;
  if (read.startsRoute) read.tool = ReadRouteTool(words);
  return read;
}

// Writes route lines with the fixed number pattern straight into the
// program's text; I and J are taken from the last point written, after
// rounding.
class RouteLineWriter {
 public:
  RouteLineWriter(int decimals, ProgramText& lines)
      : decimals_(decimals),
        pattern_("#####0." + std::string(static_cast<std::size_t>(decimals), '0')),
        texts_(QuickText{decimals}),
        lines_(lines) {}

  void Write(const RouteLine& line, std::string_view toolText) {
    const double i = line.CentreX - lastX_;
    const double j = line.CentreY - lastY_;
    char* out = lines_.StartLine(toolText.size() + kMostLine);
    if (line.Code == 88) {
      out = Put(out, "G88 T");
      out = Put(out, toolText);
    } else {
      out = Put(out, line.Code == 1 ? "G1" : (line.Code == 2 ? "G2" : "G3"));
    }
    out = PutWord(out, 'X', line.X, lastX_);
    out = PutWord(out, 'Y', line.Y, lastY_);
    if (line.Code == 2 || line.Code == 3) {
      double written = 0;
      out = PutWord(out, 'I', i, written);
      out = PutWord(out, 'J', j, written);
    }
    lines_.EndLine(out);
  }

  // A number as the route lines write it.
  std::string Number(double number) const { return FormatPattern(number, pattern_); }

 private:
  static constexpr std::size_t kMostWord = 2 + kMostFixedDecimals;
  static constexpr std::size_t kMostLine = 5 + 4 * kMostWord;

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

  static char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  // The word's blank, letter and number; `written` gets the number as
  // written. A number the quick way cannot write makes room for its text.
  char* PutWord(char* out, char letter, double number, double& written) {
    *out++ = ' ';
    *out++ = letter;
    const NumberWord& word = texts_.Of(number);
    if (word.size != 0) {
      // The whole array in one copy: the word has room for it.
      std::memcpy(out, word.text.data(), word.text.size());
      written = word.value;
      return out + word.size;
    }
    const std::string text = FormatPattern(number, pattern_);
    written = RoundedDecimals(number, decimals_);
    return Put(lines_.Room(out, text.size() + 3 * kMostWord), text);
  }

  int decimals_;
  std::string pattern_;
  NumberTexts<double, QuickText> texts_;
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

std::optional<RebuiltRoutes> RebuildRouteLines(std::vector<ProgramLine> program,
                                               bool drawingInInches, const Settings& settings,
                                               JobContext& job) {
  const auto format = ReadCoordinateFormat(settings, drawingInInches);
  if (!format) return std::nullopt;
  RebuiltRoutes rebuilt;
  ProgramText& programLines = rebuilt.Lines;
  // A route line is some 30 characters with its line end.
  programLines.Reserve(program.size(), program.size() * 32);
  RouteLineWriter writer(format->Decimals(), programLines);
  const ToolOffsets offsets(settings, drawingInInches);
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
  std::array<bool, 9> warnedOfTool{};  // slot 0 unused

  // Whether the route could be cut; if not, the refusal is made.
  auto finishRoute = [&] {
    if (!gathering) return true;
    gathering = false;
    if (segments.size() > 1 && offsets.Missing(tool.number) &&
        !std::exchange(warnedOfTool[static_cast<std::size_t>(tool.number)], true)) {
      job.ReportWarning("Tool " + std::to_string(tool.number) +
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
    for (const RouteLine& line : path) writer.Write(line, tool.text);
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

  auto startRoute = [&](const RouteTool& routeTool, PointXY start) {
    if (!finishRoute()) return false;
    tool = routeTool;
    current = start;
    segments.assign(1, {88, offsets.Of(tool.number), current.X, current.Y, 0, 0, 0});
    gathering = true;
    return true;
  };

  StartWords lastStart;
  for (ProgramLine& programLine : program) {
    if (programLine.MoveCode == RouteStartCode) {
      std::string& words = programLine.Text;
      if (words != lastStart.words) lastStart = ReadStartWords(words);
      if (lastStart.startsRoute) {
        // Its point is read as its text would give it.
        if (!startRoute(lastStart.tool, {numbers.Of(programLine.X), numbers.Of(programLine.Y)})) {
          return rebuilt;
        }
        std::string().swap(words);
        continue;
      }
      programLine = ProgramLine{LineText(programLine, *format)};
    } else if (programLine.MoveCode != 0) {
      if (!gathering) {  // a move outside any route keeps its place
        programLines.Add(LineText(programLine, *format));
        continue;
      }
      const double x = numbers.Of(programLine.X);
      const PointXY to{x, numbers.Of(programLine.Y)};
      if (programLine.MoveCode == 1) {
        if (to != current) {  // a move that repeats the current point is dropped
          addMove(1, to, {0, 0}, 0);
          current = to;
        }
        continue;
      }
      const double i = numbers.Of(programLine.I);
      const double j = numbers.Of(programLine.J);
      addMove(programLine.MoveCode, to, {current.X + i, current.Y + j}, std::sqrt(i * i + j * j));
      current = to;
      continue;
    }
    std::string& line = programLine.Text;
    if (IsHeaderOrComment(line)) {
      programLines.Add(line);
      continue;
    }
    if (RoundHalfEven(ReadWordNumber(line, 'M')) == 2) {
      if (finishRoute()) programLines.Add(line);
      return rebuilt;  // nothing after the program's end
    }
    const double g = RoundHalfEven(ReadWordNumber(line, 'G'));
    if (g == 88) {
      if (!startRoute(ReadRouteTool(line),
                      {ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')})) {
        return rebuilt;
      }
    } else if (gathering && g == 1) {
      const PointXY to{ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')};
      if (to != current) {
        addMove(1, to, {0, 0}, 0);
        current = to;
      }
    } else if (gathering && (g == 2 || g == 3)) {
      const double u = ReadWordNumber(line, 'U');
      const double i = ReadWordNumber(line, 'I');
      const double j = ReadWordNumber(line, 'J');
      const PointXY to{ReadWordNumber(line, 'X'), ReadWordNumber(line, 'Y')};
      if (u == 0) {
        addMove(static_cast<int>(g), to, {current.X + i, current.Y + j}, std::sqrt(i * i + j * j));
      } else {
        addMove(static_cast<int>(g), to, {RadiusOnlyCentre, RadiusOnlyCentre}, u);
      }
      current = to;
    } else {
      // Everything else, moves outside any route included, keeps its place.
      programLines.Add(line);
      continue;
    }
    std::string().swap(line);  // read: its memory goes back at once
  }
  finishRoute();
  return rebuilt;
}

}  // namespace varnolith
