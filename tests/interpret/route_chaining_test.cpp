#include "core/interpret/route_chaining.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/model/angle_arc.h"
#include "interpret/route_chaining_reference.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"
#include "support/path_records.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

// Path tables as the path builder leaves them, one group at a time.
class PathDrawing {
 public:
  PathDrawing() {
    style.OpNumber = 1;
    style.GCode = 1;
    model.PointTolerance = 3;  // millimetres
    model.Extent.Width[5] = 500;
    model.Extent.Height[5] = 300;
  }

  PathDrawing& Group(int op) {
    style.OpNumber = static_cast<std::int16_t>(op);
    return *this;
  }
  PathDrawing& Tool(int tool) {
    style.ToolNumber = static_cast<std::int16_t>(tool);
    return *this;
  }
  PathDrawing& Sequence(int sequence) {
    style.Sequence = static_cast<std::int16_t>(sequence);
    return *this;
  }
  PathDrawing& Line(float x1, float y1, float x2, float y2) {
    Add(SegmentStart(SegmentKind::Line, x1, y1));
    Add(Continuation(SegmentKind::Line, x2, y2));
    return *this;
  }
  // First record at the end angle, second at the start angle: clockwise.
  PathDrawing& Arc(float cx, float cy, float r, float startDeg, float endDeg) {
    Add(SegmentStart(SegmentKind::Arc, r * std::cos(endDeg * RadPerDeg) + cx,
                     r * std::sin(endDeg * RadPerDeg) + cy),
        cx, cy);
    Add(Continuation(SegmentKind::Arc, r * std::cos(startDeg * RadPerDeg) + cx,
                     r * std::sin(startDeg * RadPerDeg) + cy),
        endDeg, startDeg);
    return *this;
  }
  PathDrawing& Polyline(const std::vector<Vertex>& vertices, bool closed = false,
                        bool tapered = false) {
    const SegmentKind kind = tapered ? SegmentKind::Marker : SegmentKind::Polyline;
    const int head = model.PathTable.Count() + 1;
    for (const Vertex& v : vertices) {
      Add(Continuation(kind, v.x, v.y), v.bulge != 0 ? -1.0f : 0.0f, v.bulge);
    }
    if (closed) Add(Continuation(kind, vertices[0].x, vertices[0].y), 0, vertices[0].bulge);
    SetSegmentStart(model.PathTable[head], kind);
    return *this;
  }
  // The point and codes of `shape` in the drawing's style.
  PathDrawing& Add(const PathRecord& shape, float a = 0, float b = 0) {
    PathRecord record = style;
    record.X = shape.X;
    record.Y = shape.Y;
    record.Kind = shape.Kind;
    record.Mark = shape.Mark;
    record.GeomA = a;
    record.GeomB = b;
    model.PathTable.Append(record);
    return *this;
  }

  JobModel model;
  PathRecord style;
};

// What a test reads of a record: kind, point and route mark.
struct Step {
  int kind = 0;
  float x = 0, y = 0;
  int mark = 0;
  bool operator==(const Step&) const = default;
};

void PrintTo(const Step& s, std::ostream* os) {
  *os << "{" << s.kind << ", (" << s.x << ", " << s.y << "), " << s.mark << "}";
}

std::vector<Step> Steps(const JobModel& model) {
  std::vector<Step> steps;
  for (int n = 1; n <= model.PathTable.Count(); ++n) {
    const PathRecord& r = model.PathTable[n];
    steps.push_back({r.Kind, r.X, r.Y, r.Mark});
  }
  return steps;
}

// Numbers of the records that start routes.
std::vector<int> RouteStarts(const JobModel& model) {
  std::vector<int> starts;
  for (int n = 1; n <= model.PathTable.Count(); ++n) {
    if (model.PathTable[n].Mark == -8) starts.push_back(n);
  }
  return starts;
}

JobModel Chained(PathDrawing drawing) {
  RecordingHost host;
  JobContext job(host);
  EXPECT_TRUE(ChainAndOrderRoutes(job, drawing.model));
  EXPECT_EQ(job.report.PendingText(), "");
  return std::move(drawing.model);
}

TEST(RouteChaining, LinesMeetingEndToEndFollowTheirMarker) {
  const JobModel model = Chained(PathDrawing().Line(0, 0, 100, 0).Line(100, 0, 100, 50));
  // The marker is turned round so that it ends where the first line starts.
  EXPECT_EQ(Steps(model), (std::vector<Step>{{-4, -1, 0, -8},
                                             {4, 0, 0, 0},
                                             {-1, 0, 0, 0},
                                             {1, 100, 0, 0},
                                             {-1, 100, 0, 0},
                                             {1, 100, 50, 0}}));
  EXPECT_EQ(model.PathTable[1].GeomB, -1);
  EXPECT_EQ(model.PathTable[5].GeomA, 90);  // the line's direction
}

TEST(RouteChaining, LineDrawnTowardsTheRouteIsReversed) {
  const JobModel model = Chained(PathDrawing().Line(0, 0, 100, 0).Line(100, 50, 100, 0));
  EXPECT_EQ(Steps(model).back(), (Step{1, 100, 50, 0}));
  EXPECT_EQ(model.PathTable[5].Kind, -1);
  EXPECT_EQ(model.PathTable[5].X, 100);
  EXPECT_EQ(model.PathTable[5].Y, 0);
  EXPECT_EQ(model.PathTable[5].GeomA, 90);
}

TEST(RouteChaining, JunctionTakesTheStraightestContinuation) {
  // Both lines start at (100, 0); the one listed first turns 90 degrees.
  const JobModel model =
      Chained(PathDrawing().Line(0, 0, 100, 0).Line(100, 0, 100, 100).Line(100, 0, 200, 10));
  ASSERT_EQ(model.PathTable.Count(), 8);
  const std::vector<Step> steps = Steps(model);
  EXPECT_EQ(RouteStarts(model).size(), 2u);
  // The marker's route runs on to (200, 10); the turning line stands alone.
  const auto route = std::find(steps.begin(), steps.end(), Step{-4, -1, 0, -8});
  ASSERT_NE(route, steps.end());
  ASSERT_LE(route + 6, steps.end());
  EXPECT_EQ(route[4], (Step{-1, 100, 0, 0}));
  EXPECT_EQ(route[5], (Step{1, 200, 10, 0}));
  EXPECT_NE(std::find(steps.begin(), steps.end(), Step{-1, 100, 0, -8}), steps.end());
}

TEST(RouteChaining, ArcJoinedAtItsStartAngleEndRunsCounterClockwise) {
  // The arc from 270 to 360 degrees about (10, 10) starts at (10, 0).
  const JobModel model = Chained(PathDrawing().Line(0, 0, 10, 0).Arc(10, 10, 10, 270, 360));
  ASSERT_EQ(model.PathTable.Count(), 6);
  const PathRecord& first = model.PathTable[5];
  const PathRecord& second = model.PathTable[6];
  EXPECT_EQ(first.Kind, -3);
  EXPECT_EQ(first.Mark, 0);
  EXPECT_NEAR(first.X, 10, 1e-5);
  EXPECT_NEAR(first.Y, 0, 1e-5);
  EXPECT_NEAR(second.X, 20, 1e-5);
  EXPECT_NEAR(second.Y, 10, 1e-5);
  EXPECT_EQ(second.Mark, -1);
  EXPECT_EQ(second.GeomA, 270);  // the angles follow their points
  EXPECT_EQ(second.GeomB, 360);
  EXPECT_EQ(first.GeomA, 10);  // the centre stays
  EXPECT_EQ(first.GeomB, 10);
}

struct ToleranceCase {
  float gap;  // distance between the first line's end and the second's start
  bool joined;
};

class ChainingTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(ChainingTolerance, PointsCloserThanThreeMillimetresMeet) {
  const float gap = GetParam().gap;
  const JobModel model = Chained(PathDrawing().Line(0, 0, 100, 0).Line(100 + gap, 0, 200, 0));
  ASSERT_EQ(model.PathTable.Count(), 6);
  EXPECT_EQ(RouteStarts(model).size(), GetParam().joined ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ChainingTolerance,
                         ::testing::Values(ToleranceCase{2.9f, true}, ToleranceCase{3.0f, false},
                                           ToleranceCase{3.1f, false}));

TEST(RouteChaining, ClosedPolylineIsNotJoinedToItsMarker) {
  // The leftmost point (0, 5) is the polyline's second vertex.
  const JobModel model =
      Chained(PathDrawing().Polyline({{10, 0}, {0, 5}, {10, 10}, {20, 5}}, /*closed=*/true));
  ASSERT_EQ(model.PathTable.Count(), 7);
  const std::vector<Step> steps = Steps(model);
  // From the far corner (500, 300) the polyline's start is the nearer.
  EXPECT_EQ(steps, (std::vector<Step>{{-5, 10, 0, -8},
                                      {5, 0, 5, 0},
                                      {5, 10, 10, 0},
                                      {5, 20, 5, 0},
                                      {5, 10, 0, 0},
                                      {-4, 0, 5, -8},
                                      {4, -1, 5, 0}}));
}

TEST(RouteChaining, RoutesFollowTheirSequenceNumbers) {
  // Layer ROUTE2 (sequence 30) comes first in the drawing, ROUTE1 (20)
  // second; ROUTE2's route also starts nearer the far corner.
  const JobModel model = Chained(PathDrawing()
                                     .Group(1)
                                     .Sequence(30)
                                     .Line(0, 50, 100, 50)
                                     .Group(2)
                                     .Sequence(20)
                                     .Line(0, 0, 100, 0));
  ASSERT_EQ(RouteStarts(model), (std::vector<int>{1, 5}));
  EXPECT_EQ(model.PathTable[1].OpNumber, 2);
  EXPECT_EQ(model.PathTable[1].Sequence, 20);
  EXPECT_EQ(model.PathTable[5].OpNumber, 1);
  EXPECT_EQ(model.PathTable[5].Sequence, 30);
}

TEST(RouteChaining, NinthGroupGetsNoStartMarker) {
  PathDrawing drawing;
  for (int group = 1; group <= 9; ++group) {
    drawing.Group(group).Line(0, 20.0f * group, 10, 20.0f * group);
  }
  const JobModel model = Chained(std::move(drawing));
  ASSERT_EQ(model.PathTable.Count(), 34);
  int markers = 0;
  for (int n = 1; n <= model.PathTable.Count(); ++n) {
    const PathRecord& r = model.PathTable[n];
    if (r.Kind == -4) ++markers;
    if (r.OpNumber == 9 && r.Kind < 0) {
      EXPECT_EQ(r.Mark, -8) << "record " << n;
    }
  }
  EXPECT_EQ(markers, 8);
}

TEST(RouteChaining, TaperedTwoVertexPolylineIsNoCut) {
  const JobModel model = Chained(
      PathDrawing().Polyline({{50, 50}, {60, 60}}, false, /*tapered=*/true).Line(0, 0, 100, 0));
  EXPECT_EQ(Steps(model),
            (std::vector<Step>{{-4, -1, 0, -8}, {4, 0, 0, 0}, {-1, 0, 0, 0}, {1, 100, 0, 0}}));
}

TEST(RouteChaining, MarkerCarriesTheValuesOfTheRecordItStandsOn) {
  // The leftmost line has tool 7 from its tag; the last line drawn has tool 9.
  const JobModel model =
      Chained(PathDrawing().Tool(7).Line(0, 0, 10, 0).Tool(9).Line(50, 50, 60, 50));
  ASSERT_EQ(model.PathTable.Count(), 6);
  for (int n = 1; n <= model.PathTable.Count(); ++n) {
    const PathRecord& r = model.PathTable[n];
    EXPECT_EQ(r.ToolNumber, r.Y == 50 ? 9 : 7) << "record " << n;
  }
}

TEST(RouteChaining, PolylineJoinedByItsEndIsTurnedRound) {
  PathDrawing drawing;
  drawing.Line(0, 0, 10, 0);
  drawing.style.GCode = 2;
  drawing.Add(SegmentStart(SegmentKind::Polyline, 20, 0), -1, 0.25f);
  drawing.style.GCode = 1;
  drawing.Add(Continuation(SegmentKind::Polyline, 15, 5), -1, 0.5f)
      .Add(Continuation(SegmentKind::Polyline, 10, 0));
  const JobModel model = Chained(std::move(drawing));
  ASSERT_EQ(model.PathTable.Count(), 7);
  EXPECT_EQ(Steps(model), (std::vector<Step>{{-4, -1, 0, -8},
                                             {4, 0, 0, 0},
                                             {-1, 0, 0, 0},
                                             {1, 10, 0, 0},
                                             {-5, 10, 0, 0},
                                             {5, 15, 5, 0},
                                             {5, 20, 0, 0}}));
  // Each bulge moves to the other end of its span and changes sign.
  EXPECT_EQ(model.PathTable[5].GeomB, -0.5f);
  EXPECT_EQ(model.PathTable[6].GeomB, -0.25f);
  EXPECT_EQ(model.PathTable[7].GeomB, 0);
  EXPECT_EQ(model.PathTable[5].GCode, 2);
}

TEST(RouteChaining, PolylineHeadingARouteTakesNoLinks) {
  // The polyline is reached as a head; the line starting at its end is not
  // joined to it, while the same line after a line would be.
  const JobModel model =
      Chained(PathDrawing().Line(0, 0, 5, 0).Polyline({{50, 0}, {60, 0}}).Line(60, 0, 70, 0));
  EXPECT_EQ(RouteStarts(model).size(), 3u);
  const JobModel lines =
      Chained(PathDrawing().Line(0, 0, 5, 0).Line(50, 0, 60, 0).Line(60, 0, 70, 0));
  EXPECT_EQ(RouteStarts(lines).size(), 2u);
}

TEST(RouteChaining, RouteCoveringItsOwnStartIsNotTurnedRound) {
  // The polyline starts 1 mm right of the leftmost point and a line closes
  // the loop there: the route stays as chained, the line last.
  const JobModel model = Chained(PathDrawing()
                                     .Polyline({{1, 0}, {20, 0, 0.5f}, {20, 20}})
                                     .Arc(12.5f, 20, 7.5f, 0, 180)
                                     .Line(5, 20, 0, 0));
  ASSERT_EQ(RouteStarts(model), (std::vector<int>{1}));
  EXPECT_EQ(model.PathTable[3].Kind, -5);
  EXPECT_EQ(model.PathTable[3].X, 1);
  EXPECT_EQ(model.PathTable[6].Kind, -3);
  EXPECT_EQ(model.PathTable[7].Mark, -1);
  EXPECT_EQ(Steps(model).back(), (Step{1, 0, 0, 0}));
}

TEST(RouteChaining, HeadWithoutARecordAfterItIsDropped) {
  // A lone polyline vertex between two lines and another ending the table.
  PathDrawing drawing;
  drawing.Line(0, 0, 10, 0)
      .Add(SegmentStart(SegmentKind::Polyline, 10, 0))
      .Line(10, 0, 20, 0)
      .Add(SegmentStart(SegmentKind::Polyline, 30, 0));
  const JobModel model = Chained(std::move(drawing));
  EXPECT_EQ(Steps(model), (std::vector<Step>{{-4, -1, 0, -8},
                                             {4, 0, 0, 0},
                                             {-1, 0, 0, 0},
                                             {1, 10, 0, 0},
                                             {-1, 10, 0, 0},
                                             {1, 20, 0, 0}}));
}

// A host on which Stop is pressed when meter 2 has been raised `atRaise` times.
class StoppingHost : public RecordingHost {
 public:
  void SetMeter(int meter, int percent) override {
    RecordingHost::SetMeter(meter, percent);
    if (meter == 2 && job != nullptr && ++raises == atRaise)
      job->StopRequest = StopState::StopAsked;
  }
  JobContext* job = nullptr;
  int atRaise = 0;
  int raises = 0;
};

TEST(RouteChaining, StopBetweenStepsEndsTheRun) {
  for (int atRaise = 1; atRaise <= 11; ++atRaise) {
    SCOPED_TRACE(atRaise);
    StoppingHost host;
    JobContext job(host);
    job.SetMeter(2, 30);
    host.job = &job;
    host.atRaise = atRaise;
    PathDrawing drawing;
    drawing.Line(0, 0, 100, 0).Line(100, 0, 100, 50);
    const bool stopped = atRaise <= 10;
    EXPECT_EQ(ChainAndOrderRoutes(job, drawing.model), !stopped);
    EXPECT_EQ(job.JobAborted, stopped);
    EXPECT_EQ(job.report.PendingText(), stopped ? " USER ABORTED \r" : "");
    EXPECT_EQ(host.meters[2], 30 + 5 * std::min(atRaise, 10));
  }
}

// Records compared bit for bit, so that a different rounding shows.
auto Bits(const PathRecord& r) {
  const auto b = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  return std::make_tuple(r.OpNumber, b(r.X), b(r.Y), b(r.Depth), b(r.DValue), r.GCode, r.ToolNumber,
                         r.ToolList, b(r.GeomA), b(r.GeomB), r.Kind, r.Mark, r.Spindle, b(r.Feed),
                         b(r.FeedFD), b(r.FeedFR), b(r.LeadLD), b(r.RampRO), b(r.RampRI),
                         r.Compensation, r.Sequence, b(r.OZValue), r.MCode, r.Face, r.EValue);
}

// Random drawings on a coarse grid, so that points coincide, lie exactly
// one tolerance apart and directions tie; with duplicated and reversed
// entities, arcs, open, closed and tapered polylines, groups 1 to 10 and,
// now and then, a coordinate that is not finite.
class RandomDrawing {
 public:
  explicit RandomDrawing(std::uint32_t seed) : rng_(seed) {}

  PathDrawing Make() {
    PathDrawing d;
    const float tolerances[] = {3, 3 / 25.4f, 1, 0.5f, 8e-4f, 0};
    d.model.PointTolerance = tolerances[Pick(6)];
    const float steps[] = {0.5f, 1, 3, 0.25f};
    step_ = steps[Pick(4)];
    span_ = 4 + Pick(40);
    const int groups = 1 + Pick(10);
    const int entities = 1 + Pick(Pick(8) == 0 ? 600 : 60);
    d.model.Extent.Width[5] = Coordinate();
    d.model.Extent.Height[5] = Coordinate();
    const bool oddValues = Pick(25) == 0;
    for (int e = 0; e < entities; ++e) {
      d.Group(1 + Pick(groups)).Tool(Pick(4)).Sequence((Pick(4) - 1) * 10);  // -10 to 20
      d.style.Compensation = Pick(2) ? "G41 R5" : "";
      d.style.Spindle = 18000 + Pick(3);
      d.style.DValue = static_cast<float>(Pick(3));
      const int first = d.model.PathTable.Count() + 1;
      switch (Pick(9)) {
        case 0:
        case 1:
        case 2:
          d.Line(Coordinate(), Coordinate(), Coordinate(), Coordinate());
          break;
        case 3: {
          const float start = 90.0f * Pick(4);
          d.Arc(Coordinate(), Coordinate(), step_ * (1 + Pick(4)), start,
                start + 90 * (1 + Pick(3)));
          break;
        }
        case 4:
        case 5:
          d.Polyline(Vertices(1 + Pick(5)), Pick(3) == 0);
          break;
        case 6:
          d.Polyline(Vertices(2 + Pick(2)), false, /*tapered=*/true);
          break;
        default:
          if (d.model.PathTable.Count() >= 2) Repeat(d);
          break;
      }
      if (oddValues && d.model.PathTable.Count() >= first && Pick(4) == 0) {
        const float odd[] = {std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 3e38f};
        PathRecord& r = d.model.PathTable[first + Pick(d.model.PathTable.Count() - first + 1)];
        (Pick(2) ? r.X : r.Y) = odd[Pick(4)];
      }
    }
    return d;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  float Coordinate() { return step_ * static_cast<float>(Pick(span_)); }
  std::vector<Vertex> Vertices(int count) {
    const float bulges[] = {0, 0, 0.5f, -1, 0.25f};
    std::vector<Vertex> v;
    for (int i = 0; i < count; ++i) v.push_back({Coordinate(), Coordinate(), bulges[Pick(5)]});
    return v;
  }
  // The records of an earlier segment again, as drawn or turned round.
  void Repeat(PathDrawing& d) {
    std::vector<int> heads;
    for (int n = 1; n < d.model.PathTable.Count(); ++n) {
      if (StartsSegment(d.model.PathTable[n])) heads.push_back(n);
    }
    if (heads.empty()) return;
    const int head = heads[static_cast<std::size_t>(Pick(static_cast<int>(heads.size())))];
    int last = head + 1;
    while (last < d.model.PathTable.Count() && !StartsSegment(d.model.PathTable[last + 1])) ++last;
    const std::span<const PathRecord> run = d.model.PathTable.Records(head, last);
    std::vector<PathRecord> copy(run.begin(), run.end());
    if (Pick(2) && !StartsSegment(copy[0], SegmentKind::Arc)) {
      std::reverse(copy.begin(), copy.end());
      std::swap(copy.front().Kind, copy.back().Kind);
    }
    for (const PathRecord& r : copy) {
      d.model.PathTable.Append(r);
    }
  }

  std::mt19937 rng_;
  float step_ = 1;
  int span_ = 10;
};

// Chains the drawing both ways and compares the tables record by record.
void ExpectSameAsPairwise(PathDrawing drawing) {
  JobModel expected = drawing.model;
  plain::ChainAndOrderRoutes(expected);
  RecordingHost host;
  JobContext job(host);
  ASSERT_TRUE(ChainAndOrderRoutes(job, drawing.model));
  const JobModel& model = drawing.model;
  ASSERT_EQ(model.PathTable.Count(), expected.PathTable.Count());
  ASSERT_EQ(model.PathTable.Slots(), expected.PathTable.Slots());
  for (int n = 1; n <= model.PathTable.Count(); ++n) {
    ASSERT_EQ(Bits(model.PathTable[n]), Bits(expected.PathTable[n])) << "record " << n;
  }
}

TEST(RouteChaining, SameRoutesAsThePairwiseSearch) {
  for (std::uint32_t seed = 1; seed <= 250; ++seed) {
    SCOPED_TRACE(seed);
    ExpectSameAsPairwise(RandomDrawing(seed).Make());
  }
}

// Drawings where many ends meet in one place: lines drawn over one another,
// stars of lines from one point, stacked circles and outlines. Each is
// large enough that a point holds hundreds of ends, small enough for the
// pairwise search.
struct CrowdedCase {
  std::string_view name;
  std::function<void(PathDrawing&)> draw;
};

class CrowdedDrawing : public ::testing::TestWithParam<CrowdedCase> {};

TEST_P(CrowdedDrawing, SameRoutesAsThePairwiseSearch) {
  PathDrawing drawing;
  GetParam().draw(drawing);
  ExpectSameAsPairwise(std::move(drawing));
}

// `count` lines from (cx, cy) in `directions` evenly spread directions, the
// n-th ray `length` + n % `lengths` long; every `inward`-th is drawn
// towards the centre.
void Star(PathDrawing& d, int count, float cx, float cy, int directions, float length,
          int lengths = 1, int inward = 0) {
  for (int n = 0; n < count; ++n) {
    const float angle = 360.0f * static_cast<float>(n % directions) / directions * RadPerDeg;
    const float r = length + static_cast<float>(n % lengths);
    const float x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    if (inward > 0 && n % inward == 0) {
      d.Line(x, y, cx, cy);
    } else {
      d.Line(cx, cy, x, y);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, CrowdedDrawing,
    ::testing::Values(
        CrowdedCase{"IdenticalLines",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 400; ++n) d.Line(100, 100, 300, 200);
                    }},
        CrowdedCase{"IdenticalLinesBothWays",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 400; ++n) {
                        if (n % 3 == 0) {
                          d.Line(300, 200, 100, 100);
                        } else {
                          d.Line(100, 100, 300, 200);
                        }
                      }
                    }},
        // Both ends of each line lie within the tolerance of the other.
        CrowdedCase{"IdenticalShortLines",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 400; ++n) d.Line(100, 100, 101, 100.5f);
                    }},
        CrowdedCase{"IdenticalLinesOnFourGroups",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 400; ++n) d.Group(1 + n % 4).Line(50, 50, 80, 50);
                    }},
        // The rim's ends lie within the tolerance of their neighbours too.
        CrowdedCase{"Star", [](PathDrawing& d) { Star(d, 600, 250, 150, 600, 150); }},
        CrowdedCase{"StarDrawnBothWays",
                    [](PathDrawing& d) { Star(d, 600, 250, 150, 600, 150, 1, 3); }},
        CrowdedCase{"StarOfRepeatedRays",
                    [](PathDrawing& d) { Star(d, 600, 250, 150, 24, 100, 7, 5); }},
        CrowdedCase{"StarShorterThanTheTolerance",
                    [](PathDrawing& d) { Star(d, 400, 250, 150, 90, 1.5f, 2, 4); }},
        // Rays from points a hair apart, as rotated copies leave them.
        CrowdedCase{"StarFromNearlyOnePoint",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 400; ++n) {
                        const float jitter = 1e-4f * static_cast<float>(n % 7);
                        const float angle = static_cast<float>(n) * 0.9f * RadPerDeg;
                        d.Line(250 + jitter, 150 - jitter, 250 + 100 * std::cos(angle),
                               150 + 100 * std::sin(angle));
                      }
                    }},
        CrowdedCase{"StackedCircles",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 200; ++n) {
                        d.Arc(200, 200, 30, 0, 180).Arc(200, 200, 30, 180, 360);
                      }
                    }},
        CrowdedCase{"StackedOutlines",
                    [](PathDrawing& d) {
                      for (int n = 0; n < 300; ++n) {
                        d.Polyline({{10, 10}, {60, 10, 0.5f}, {60, 40}}, /*closed=*/true);
                      }
                    }},
        // No start marker links them: hundreds of routes start at one point.
        CrowdedCase{
            "OutlinesOfANinthGroupFromOnePoint",
            [](PathDrawing& d) {
              for (int n = 0; n < 300; ++n) {
                const auto step = static_cast<float>(n % 7);
                d.Group(9 + n % 2).Polyline({{10, 10}, {60, 10 + step}, {60, 40}}, n % 3 == 0);
                d.Group(1).Line(100, 5 * step, 120, 0);
              }
            }}),
    [](const auto& row) { return std::string(row.param.name); });

// Start markers stand in front of record 1 however the table starts and ends.
TEST(RouteChaining, TableNotStartingWithASegmentMatchesThePairwiseSearch) {
  PathDrawing startsInside;  // a tapered head goes with one vertex, leaving the third
  startsInside.Polyline({{50, 50}, {60, 60}, {70, 50}}, false, /*tapered=*/true)
      .Line(0, 0, 10, 0)
      .Line(10, 0, 20, 5);
  PathDrawing endsEmpty;  // a reserved slot left behind the last path
  endsEmpty.Line(0, 0, 10, 0).Line(10, 0, 20, 5).Add(Continuation(SegmentKind::Empty, 20, 5));
  for (PathDrawing& drawing : {std::ref(startsInside), std::ref(endsEmpty)}) {
    JobModel expected = drawing.model;
    plain::ChainAndOrderRoutes(expected);
    const JobModel model = Chained(drawing);
    ASSERT_EQ(model.PathTable.Count(), expected.PathTable.Count());
    for (int n = 1; n <= model.PathTable.Count(); ++n) {
      EXPECT_EQ(Bits(model.PathTable[n]), Bits(expected.PathTable[n])) << "record " << n;
    }
  }
}

struct ConversionCase {
  std::string name;
  std::string dxf;
  std::string program;  // lines joined by LF
};

class ChainedConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ChainedConversion, WholeProgram) {
  ConversionDirectory dir;
  const ConversionResult result = ConvertDrawingText(dir, GetParam().dxf);
  EXPECT_FALSE(result.aborted) << result.report;
  EXPECT_EQ(ProgramLines(result.program), GetParam().program);
}

DrawingBuilder Panel() { return DrawingBuilder().Rectangle("BORDERZ19", 0, 0, 600, 400); }

INSTANTIATE_TEST_SUITE_P(
    Chaining, ChainedConversion,
    ::testing::Values(
        // Drawn in no order and in both directions; cut clockwise from the
        // leftmost corner met first.
        ConversionCase{"ScrambledRectangle",
                       Panel()
                           .Line("ROUTE1T3F2000", 300, 300, 100, 300)
                           .Line("ROUTE1T3F2000", 100, 100, 300, 100)
                           .Line("ROUTE1T3F2000", 300, 100, 300, 300)
                           .Line("ROUTE1T3F2000", 100, 300, 100, 100)
                           .Dxf(),
                       "G71 X600 Y400 Z19\n"
                       "G150(VARNOLITH DXF IMPORT)\n"
                       "G88 T3 X100.000 Y300.000\n"
                       "G1 X300.000 Y300.000\n"
                       "G1 X300.000 Y100.000\n"
                       "G1 X100.000 Y100.000\n"
                       "G1 X100.000 Y300.000\n"
                       "M2\n"},
        // The polyline ends where the line does: it is cut backwards, its
        // counter-clockwise half circle becoming a clockwise one.
        ConversionCase{"PolylineJoinedByItsEnd",
                       Panel()
                           .Polyline("ROUTE1T5", {{550, 300}, {550, 200, 1}, {500, 200}}, false)
                           .Line("ROUTE1T5", 450, 350, 500, 200)
                           .Dxf(),
                       "G71 X600 Y400 Z19\n"
                       "G150(VARNOLITH DXF IMPORT)\n"
                       "G88 T5 X450.000 Y350.000\n"
                       "G1 X500.000 Y200.000\n"
                       "G2 X550.000 Y200.000 I25.000 J0.000\n"
                       "G1 X550.000 Y300.000\n"
                       "M2\n"},
        // The two halves of a circle meet at both ends: still one route.
        ConversionCase{"CircleOfTwoArcs",
                       Panel()
                           .Arc("ROUTE1T3", 300, 200, 30, 0, 180)
                           .Arc("ROUTE1T3", 300, 200, 30, 180, 360)
                           .Dxf(),
                       "G71 X600 Y400 Z19\n"
                       "G150(VARNOLITH DXF IMPORT)\n"
                       "G88 T3 X270.000 Y200.000\n"
                       "G2 X330.000 Y200.000 I30.000 J0.000\n"
                       "G2 X270.000 Y200.000 I-30.000 J0.000\n"
                       "M2\n"},
        // ROUTE2 is drawn first and lies nearer the far corner, but ROUTE1
        // (sequence 20 against 30) is cut first.
        ConversionCase{"SequenceBeforeDistance",
                       Panel()
                           .Line("ROUTE2T2F3000", 500, 300, 550, 300)
                           .Line("ROUTE1T1F2000", 100, 100, 200, 100)
                           .Dxf(),
                       "G71 X600 Y400 Z19\n"
                       "G150(VARNOLITH DXF IMPORT)\n"
                       "G88 T1 X100.000 Y100.000\n"
                       "G1 X200.000 Y100.000\n"
                       "G88 T2 X500.000 Y300.000\n"
                       "G1 X550.000 Y300.000\n"
                       "M2\n"}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace varnolith
