// Route chaining and ordering over drawings of 10^3 to 10^6 segments:
// rectangles of lines, circles of two arcs and slots of a bulged polyline
// closed by a line, on eight routing layers, each segment drawn in either
// direction and all of them in no particular order; and over degenerate
// drawings of 10^4 and 10^5 lines on one layer, all drawn over one another
// or all starting at one point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/context/job_context.h"
#include "core/interpret/route_chaining.h"
#include "core/model/angle_arc.h"
#include "core/model/job_model.h"

#include "core/context/headless_host.h"
#include "support/path_records.h"

namespace varnolith {
namespace {

using Segment = std::vector<PathRecord>;

// `shape`'s point and codes in the style of group `group`.
PathRecord Point(int group, PathRecord shape, float a = 0, float b = 0) {
  PathRecord record = shape;
  record.OpNumber = static_cast<std::int16_t>(group);
  record.GeomA = a;
  record.GeomB = b;
  record.GCode = 1;
  record.ToolNumber = static_cast<std::int16_t>(group);
  record.Sequence = static_cast<std::int16_t>(10 * (group % 3));
  return record;
}

Segment Line(int group, float x1, float y1, float x2, float y2) {
  return {Point(group, SegmentStart(SegmentKind::Line, x1, y1)),
          Point(group, Continuation(SegmentKind::Line, x2, y2))};
}

// Clockwise as stored: from the end angle's point to the start angle's.
Segment Arc(int group, float cx, float cy, float r, float startDeg, float endDeg) {
  return {Point(group,
                SegmentStart(SegmentKind::Arc, r * std::cos(endDeg * RadPerDeg) + cx,
                             r * std::sin(endDeg * RadPerDeg) + cy),
                cx, cy),
          Point(group,
                Continuation(SegmentKind::Arc, r * std::cos(startDeg * RadPerDeg) + cx,
                             r * std::sin(startDeg * RadPerDeg) + cy),
                endDeg, startDeg)};
}

JobModel Drawing(int segments) {
  std::mt19937 rng(12345);
  const float side = 40.0f * std::sqrt(static_cast<float>(segments));  // millimetres
  std::uniform_real_distribution<float> place(0, side);
  std::uniform_real_distribution<float> size(8, 30);
  std::uniform_int_distribution<int> group(1, 8), shape(0, 9), coin(0, 1);
  std::vector<Segment> parts;
  while (static_cast<int>(parts.size()) < segments) {
    const int g = group(rng);
    const float x = place(rng), y = place(rng), w = size(rng), h = size(rng);
    const int s = shape(rng);
    if (s < 6) {
      parts.push_back(Line(g, x, y, x + w, y));
      parts.push_back(Line(g, x + w, y, x + w, y + h));
      parts.push_back(Line(g, x + w, y + h, x, y + h));
      parts.push_back(Line(g, x, y + h, x, y));
    } else if (s < 8) {
      parts.push_back(Arc(g, x, y, w / 2, 0, 180));
      parts.push_back(Arc(g, x, y, w / 2, 180, 360));
    } else {
      parts.push_back({Point(g, SegmentStart(SegmentKind::Polyline, x, y)),
                       Point(g, Continuation(SegmentKind::Polyline, x + w, y), -1, 1),
                       Point(g, Continuation(SegmentKind::Polyline, x + w, y + h))});
      parts.push_back(Line(g, x + w, y + h, x, y));
    }
  }
  parts.resize(static_cast<std::size_t>(segments));
  std::shuffle(parts.begin(), parts.end(), rng);
  JobModel model;
  model.PointTolerance = 3;
  model.Extent.Width[5] = model.Extent.Height[5] = side;
  for (Segment& part : parts) {
    if (coin(rng) && !StartsSegment(part.front(), SegmentKind::Arc)) {
      std::reverse(part.begin(), part.end());
      std::swap(part.front().Kind, part.back().Kind);
    }
    model.PathTable.AppendRecords(part);
  }
  return model;
}

// One routing layer of lines as the path builder leaves them.
JobModel Lines(const std::vector<Segment>& lines) {
  JobModel model;
  model.PointTolerance = 3;
  model.Extent.Width[5] = model.Extent.Height[5] = 600;
  for (const Segment& line : lines) {
    model.PathTable.AppendRecords(line);
  }
  return model;
}

// The same line again and again.
JobModel IdenticalLines(int count) {
  return Lines(std::vector<Segment>(static_cast<std::size_t>(count), Line(1, 100, 100, 300, 200)));
}

// Lines 150 mm long from one point in evenly spread directions; at 10^5
// the far ends lie a hundredth of a millimetre apart.
JobModel Star(int count) {
  std::vector<Segment> lines;
  for (int n = 0; n < count; ++n) {
    const float angle = 360.0f * static_cast<float>(n) / static_cast<float>(count) * RadPerDeg;
    lines.push_back(Line(1, 300, 200, 300 + 150 * std::cos(angle), 200 + 150 * std::sin(angle)));
  }
  return Lines(lines);
}

void ChainAndOrder(benchmark::State& state, const JobModel& drawing) {
  HeadlessHost host;
  for (auto _ : state) {
    state.PauseTiming();
    JobModel model = drawing;
    // The path builder leaves room for the start markers; a copy would not.
    model.PathTable.Reserve(drawing.PathTable.Count() + 16);
    JobContext job(host);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ChainAndOrderRoutes(job, model));
    state.PauseTiming();
    model = JobModel();  // the release is not part of the stage
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_ChainAndOrderRoutes(benchmark::State& state) {
  ChainAndOrder(state, Drawing(static_cast<int>(state.range(0))));
}
void BM_ChainIdenticalLines(benchmark::State& state) {
  ChainAndOrder(state, IdenticalLines(static_cast<int>(state.range(0))));
}
void BM_ChainStarOfLines(benchmark::State& state) {
  ChainAndOrder(state, Star(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_ChainAndOrderRoutes)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ChainIdenticalLines)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ChainStarOfLines)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace varnolith
