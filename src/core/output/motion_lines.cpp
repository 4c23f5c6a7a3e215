#include "core/output/motion_lines.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/base/number_text.h"
#include "core/base/number_texts.h"
#include "core/base/text_utils.h"
#include "core/model/angle_arc.h"

namespace varnolith {
namespace {

// A program word: its letters, then its value.
std::string Word(std::string_view letters, std::string_view value) {
  std::string word(letters);
  word += value;
  return word;
}

std::string SpindleWord(std::int32_t spindle) {
  return spindle >= 1 ? Word("S", Str(spindle)) : std::string();
}

// The tool word outlives the record that set it: a parameter record's "R54="
// stays until a tool number replaces it.
struct ToolSetting {
  enum class Kind { None, Parameter, Tool } kind = Kind::None;
  float dValue = 0;
  std::int16_t tool = 0;
  void Update(const PathRecord& record) {
    if (record.DValue != 0) *this = {Kind::Parameter, record.DValue, 0};
    if (record.ToolNumber != 0) *this = {Kind::Tool, 0, record.ToolNumber};
  }
  bool operator==(const ToolSetting&) const = default;
};

std::string ToolWord(ToolSetting setting) {
  switch (setting.kind) {
    case ToolSetting::Kind::Tool:
      return Word("T", TrimBlanks(ToolCode(setting.tool)));
    case ToolSetting::Kind::Parameter:
      return Word("R54=", Str(setting.dValue));
    case ToolSetting::Kind::None:
      break;
  }
  return std::string();
}

// The word of the value asked for last, made again only when the value
// changes: route start lines repeat their layer's tool, feed and spindle.
template <typename Value, std::string (*Make)(Value)>
class RepeatedWord {
 public:
  const std::string& Of(Value value) {
    if (!made_ || !(value == value_)) {
      text_ = Make(value);
      value_ = value;
      made_ = true;
    }
    return text_;
  }

 private:
  bool made_ = false;
  Value value_{};
  std::string text_;
};

PointXY PointOf(const PathRecord& record) { return {record.X, record.Y}; }

// The program opens a route at a first record with any negative mark;
// chaining and the leads leave only the route-start mark there.
bool StartsRouteHere(const PathRecord& first) { return first.Mark < 0; }

class MotionWriter {
 public:
  MotionWriter(const CoordinateFormat& format, MotionLineSink& lines)
      : gap_(RoundingSteps * format.Step()), lines_(lines) {}

  // A route start line from its words, in order, then the drawing's
  // compensation words with their control characters blanked, and its point.
  void Start(std::initializer_list<std::string_view> words, std::string_view compensation, float x,
             float y) {
    std::size_t size = compensation.size();
    for (const std::string_view word : words) size += word.size();
    words_.clear();
    words_.reserve(size);
    for (const std::string_view word : words) words_ += word;
    words_ += compensation;
    BlankControlCharacters(std::span<char>(words_).subspan(words_.size() - compensation.size()));
    lines_.RouteStart(words_, x, y);
    At(x, y);
  }
  void Line(float feed, float x, float y) {
    lines_.Line(feed, x, y);
    At(x, y);
  }
  // An arc from the point of record `from`, its centre at (i, j) from
  // there. The program reads the centre from the point the tool is at: where
  // a route's pieces were chained across a gap, a straight move to the arc's
  // own start comes first, unless the gap is the drawing's own rounding.
  void Arc(bool clockwise, const PathRecord& from, float x, float y, float i, float j) {
    if (std::hypot(from.X - atX_, from.Y - atY_) > gap_) Line(0, from.X, from.Y);
    lines_.Arc(clockwise, x, y, i, j);
    At(x, y);
  }

 private:
  void At(float x, float y) {
    atX_ = x;
    atY_ = y;
  }

  double gap_;  // the widest gap the drawing's rounding leaves
  MotionLineSink& lines_;
  std::string words_;        // the last route start's words
  float atX_ = 0, atY_ = 0;  // the end of the last line written
};

// The sine of half the included angle of a bulge, the angle in degrees and
// its radians both singles as on the path-table side. A drawing's bulges
// repeat (every rounded corner of one radius), so each is worked out once.
struct HalfAngleSine {
  double operator()(float bulge) const {
    const auto included =
        static_cast<float>(4 * std::atan(std::fabs(static_cast<double>(bulge))) / RadPerDeg);
    return std::sin(static_cast<double>(included / 2 * RadPerDeg));
  }
};
using BulgeSines = NumberTexts<float, HalfAngleSine, 8>;

// A polyline vertex or line end after a bulged vertex: the arc from the
// previous point to this one.
void WriteBulgeArc(const PathRecord& previous, const PathRecord& current, JobHost& host,
                   BulgeSines& sines, MotionWriter& out) {
  const float bulge = previous.GeomB;
  const PointXY p = PointOf(previous);
  const PointXY q = PointOf(current);
  const auto radius = static_cast<float>((PointDistance(p, q) / 2) / sines.Of(bulge));
  if (!(radius > 0)) return;  // the points coincide: no arc
  if (std::isinf(radius)) {
    // A bulge too small to bend the segment in single precision.
    out.Line(0, current.X, current.Y);
    return;
  }
  const bool clockwise = bulge < 0;
  const PointXY centre = ArcCentre(p, q, radius, clockwise, host);
  out.Arc(clockwise, previous, current.X, current.Y, static_cast<float>(centre.X - p.X),
          static_cast<float>(centre.Y - p.Y));
}

}  // namespace

std::string FeedWord(float feed) { return feed != 0 ? Word("F", Str(feed)) : std::string(); }

std::string MotionLineText(MoveKind kind, std::string_view words, float x, float y, float i,
                           float j, const CoordinateFormat& format) {
  std::string number;
  auto text = [&format, &number](float value) -> std::string_view {
    number = FormatCoordinate(value, format);
    return number;
  };
  LineString line;
  WriteMoveLine(line, text, kind, words, x, y, i, j);
  return line.Take();
}

std::string ToolCode(std::int16_t n) {
  if (n > 200) {
    const int last = (n - 200) % 100;
    return std::string{static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)} +
           "M66";
  }
  if (n < 100) return Str(n);
  return std::string{static_cast<char>('a' + (n / 10) % 10), static_cast<char>('0' + n % 10)};
}

void TranslatePathRecords(JobModel& job, const CoordinateFormat& format, JobHost& host,
                          MotionLineSink& lines) {
  PathTable& table = job.PathTable;
  const int count = table.Count();
  // One empty record past the last, so that looking two records ahead stays
  // in the table. The table is walked once as a queue: the previous record
  // is the one handled last (record 0 at the start).
  table.ClearSlotAfterLast();
  MotionWriter out(format, lines);
  ToolSetting toolSetting;
  RepeatedWord<ToolSetting, ToolWord> toolWord;
  RepeatedWord<float, FeedWord> feedWord;
  RepeatedWord<std::int32_t, SpindleWord> spindleWord;
  BulgeSines bulgeSines{HalfAngleSine{}};

  for (int i = 1; i <= count; ++i) {
    PathRecord& current = table[i];
    if (StartsSegment(current, SegmentKind::Marker) && i < count) {
      // A tapered polyline head: its two records write nothing and the
      // record after them starts the route.
      for (PathRecord& record : table.Records(i, i + 1)) {
        SetEmptySlot(record);
        ClearMark(record);
      }
      MarkRouteStart(table[i + 2]);
    }
    toolSetting.Update(current);
    const PathRecord& previous = table[i - 1];

    switch (KindOf(current)) {
      case SegmentKind::Line:
      case SegmentKind::Polyline:
        if (StartsSegment(current)) {
          if (StartsRouteHere(current)) {
            out.Start({feedWord.Of(current.FeedFD), toolWord.Of(toolSetting),
                       spindleWord.Of(current.Spindle)},
                      TrimBlanks(current.Compensation), current.X, current.Y);
          }
        } else if (previous.GeomB == 0) {
          out.Line(previous.Feed, current.X, current.Y);
        } else {
          WriteBulgeArc(previous, current, host, bulgeSines, out);
        }
        break;
      case SegmentKind::Arc: {
        if (i == count) break;  // an arc without its second record
        const PathRecord& second = table[i + 1];
        if (StartsRouteHere(current)) {
          out.Start({feedWord.Of(current.FeedFD), toolWord.Of(toolSetting),
                     spindleWord.Of(second.Spindle)},
                    second.Compensation, current.X, current.Y);
        }
        out.Arc(!RunsCounterClockwise(second), current, second.X, second.Y,
                current.GeomA - current.X, current.GeomB - current.Y);
        ++i;  // the second record goes with the first
        break;
      }
      default:
        break;  // reserved slots and tapered heads write nothing
    }
  }
  // The table's memory goes now: route output is the next to need memory.
  table = PathTable();
}

}  // namespace varnolith
