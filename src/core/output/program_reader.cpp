#include "core/output/program_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "core/base/text_utils.h"

namespace varnolith {
namespace {

// How far R may fall short of half the chord and still be read as a half
// circle: the rounding of the written numbers, not a different arc.
constexpr double kRadiusSlack = 1e-3;

// The words of one line: a letter and its number, T with its tool text.
struct LineWords {
  std::array<std::optional<double>, 26> value;
  std::string tool;
  bool Has(char letter) const { return value[static_cast<std::size_t>(letter - 'A')].has_value(); }
  double Get(char letter, double otherwise) const {
    return value[static_cast<std::size_t>(letter - 'A')].value_or(otherwise);
  }
};

// A number as the program writes it: a sign, digits with at most one
// point, at least one digit; its length in `size`, 0 when there is none.
std::optional<double> ReadNumber(std::string_view text, std::size_t& size) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + at, value);
  if (ec != std::errc() || end != text.data() + at || !std::isfinite(value)) return std::nullopt;
  size = at;
  return value;
}

// The line's words, or what is wrong with them.
std::string ReadWords(std::string_view line, LineWords& words) {
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) return {};
    const char letter = line[at];
    if (!IsUpper(letter)) return "\"" + std::string(1, letter) + "\" where a word was expected";
    std::optional<double>& slot = words.value[static_cast<std::size_t>(letter - 'A')];
    if (slot) return std::string(1, letter) + " given twice";
    ++at;
    if (letter == 'T') {
      const std::size_t start = at;
      while (at < line.size() && (IsDigit(line[at]) || IsLower(line[at]))) ++at;
      if (at == start) return "T has no tool";
      words.tool = std::string(line.substr(start, at - start));
      slot = 0;
      continue;
    }
    std::size_t size = 0;
    slot = ReadNumber(line.substr(at), size);
    if (!slot) return std::string(1, letter) + " has no number";
    at += size;
  }
}

// Only these letters may stand on the line.
std::string OnlyLetters(const LineWords& words, std::string_view allowed) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (words.Has(letter) && allowed.find(letter) == std::string_view::npos) {
      return "the " + std::string(1, letter) + " word does not belong on this line";
    }
  }
  return {};
}

bool MovesInThePlane(const LineWords& words) {
  return words.Has('X') || words.Has('Y') || words.Has('I') || words.Has('J') || words.Has('R');
}

// The centre of an arc of radius |r| from `from` to `to`: on the side that
// makes it the shorter arc for positive r, the longer for negative r.
std::optional<PointXY> CentreFromRadius(PointXY from, PointXY to, double r, bool clockwise) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double chord = std::hypot(dx, dy);
  const double radius = std::fabs(r);
  if (chord == 0 || radius < chord / 2 - kRadiusSlack) return std::nullopt;
  const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
  // The left normal of the chord; a counter-clockwise shorter arc has its
  // centre on the left.
  const double nx = -dy / chord, ny = dx / chord;
  const double side = (clockwise ? -1.0 : 1.0) * (r < 0 ? -1.0 : 1.0);
  return PointXY{(from.X + to.X) / 2 + side * h * nx, (from.Y + to.Y) / 2 + side * h * ny};
}

class Reader {
 public:
  explicit Reader(ReadProgramResult& result) : result_(result) {}

  // What is wrong with the line, or nothing.
  std::string Line(std::string_view line, int number) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos) return {};
    if (!sized_ && !line.starts_with("G70") && !line.starts_with("G71")) {
      return "a program starts with its size line (G70 or G71)";
    }
    if (line.starts_with("G150(")) {
      if (result_.Header.empty()) result_.Header = line;
      return {};
    }
    if (line.starts_with('*') || line.starts_with('-') || line.starts_with('(') ||
        line.starts_with("G92")) {
      return {};
    }
    LineWords words;
    if (std::string problem = ReadWords(line, words); !problem.empty()) return problem;
    const double g = words.Get('G', -1);
    if (g == 70 || g == 71) return SizeLine(words, g == 70);
    if (!MovesInThePlane(words)) return {};
    if (g == 88) return RouteStart(words, number);
    if (g == 1 || g == 2 || g == 3) return Move(words, number, static_cast<int>(g));
    if (!words.Has('G')) return "a position without a move word (G1, G2, G3 or G88)";
    return "a position on a line that is no move the reader knows (G1, G2, G3, G88)";
  }

 private:
  std::string SizeLine(const LineWords& words, bool inches) {
    if (std::string problem = OnlyLetters(words, "GXYZ"); !problem.empty()) return problem;
    if (!words.Has('X') || !words.Has('Y')) return "the size line needs X and Y";
    const ProgramSize size{inches, words.Get('X', 0), words.Get('Y', 0), words.Get('Z', 0)};
    if (!(size.Width > 0) || !(size.Height > 0)) return "the part size must be above 0";
    if (!sized_) {
      result_.Size = size;
      sized_ = true;
    } else if (size != result_.Size) {
      return "a portion's size line differs from the first";
    }
    return {};
  }

  std::string RouteStart(const LineWords& words, int number) {
    if (std::string problem = OnlyLetters(words, "GTXYFSZ"); !problem.empty()) return problem;
    if (!words.Has('X') || !words.Has('Y')) return "a route start needs X and Y";
    ProgramMove move;
    move.Kind = ProgramMoveKind::RouteStart;
    move.Line = number;
    move.Route = ++result_.RouteCount;
    move.To = {words.Get('X', 0), words.Get('Y', 0)};
    move.From = result_.RouteCount == 1 ? move.To : at_;
    move.Tool = words.tool;
    at_ = move.To;
    result_.Moves.push_back(std::move(move));
    return {};
  }

  std::string Move(const LineWords& words, int number, int code) {
    if (result_.RouteCount == 0) return "a move before the first route start (G88)";
    const bool arc = code != 1;
    if (std::string problem = OnlyLetters(words, arc ? "GXYIJRFZ" : "GXYFZ"); !problem.empty()) {
      return problem;
    }
    ProgramMove move;
    move.Kind = code == 1   ? ProgramMoveKind::Straight
                : code == 2 ? ProgramMoveKind::Clockwise
                            : ProgramMoveKind::CounterClockwise;
    move.Line = number;
    move.Route = result_.RouteCount;
    move.From = at_;
    move.To = {words.Get('X', at_.X), words.Get('Y', at_.Y)};
    if (arc) {
      const bool byOffsets = words.Has('I') || words.Has('J');
      if (byOffsets == words.Has('R')) return "an arc gives its centre by I and J or by R";
      if (byOffsets) {
        move.Centre = {at_.X + words.Get('I', 0), at_.Y + words.Get('J', 0)};
      } else {
        const auto centre = CentreFromRadius(move.From, move.To, words.Get('R', 0), code == 2);
        if (!centre) return "no arc of that radius joins its start and end";
        move.Centre = *centre;
      }
    }
    at_ = move.To;
    result_.Moves.push_back(std::move(move));
    return {};
  }

  ReadProgramResult& result_;
  bool sized_ = false;
  PointXY at_;
};

}  // namespace

ReadProgramResult ReadProgram(std::string_view text) {
  ReadProgramResult result;
  Reader reader(result);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    ++number;
    if (std::string problem = reader.Line(line, number); !problem.empty()) {
      std::string_view shown = line;
      if (shown.ends_with('\r')) shown.remove_suffix(1);
      result.Problem =
          "line " + std::to_string(number) + ": " + problem + ": " + std::string(shown);
      return result;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (result.Size.Width == 0) result.Problem = "no size line (G70 or G71): the program is empty";
  return result;
}

double ArcRadius(const ProgramMove& move) {
  return std::hypot(move.From.X - move.Centre.X, move.From.Y - move.Centre.Y);
}

double ArcSweep(const ProgramMove& move) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (move.From == move.To) return kTwoPi;
  const double a0 = std::atan2(move.From.Y - move.Centre.Y, move.From.X - move.Centre.X);
  const double a1 = std::atan2(move.To.Y - move.Centre.Y, move.To.X - move.Centre.X);
  double sweep = move.Kind == ProgramMoveKind::Clockwise ? a0 - a1 : a1 - a0;
  sweep = std::fmod(sweep, kTwoPi);
  if (sweep <= 0) sweep += kTwoPi;
  return sweep;
}

}  // namespace varnolith
