#include "core/geometry/route_leads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/model/angle_arc.h"
#include "core/output/motion_lines.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"
#include "support/motion_line_texts.h"
#include "support/path_records.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<PathRecord>;

struct Vertex {
  float x = 0, y = 0, bulge = 0;
};

// On the part's face, as every record reaches lead synthesis.
PathRecord OnPart(PathRecord record) {
  record.Face = 5;
  return record;
}

// A route of lines through the points, in the shape chaining leaves it:
// start and end record per line, Mark -8 on the first.
Records LineRoute(std::initializer_list<Vertex> points) {
  Records route;
  const Vertex* previous = nullptr;
  for (const Vertex& point : points) {
    if (previous != nullptr) {
      route.push_back(OnPart(route.empty()
                                 ? RouteStart(SegmentKind::Line, previous->x, previous->y)
                                 : SegmentStart(SegmentKind::Line, previous->x, previous->y)));
      route.push_back(OnPart(Continuation(SegmentKind::Line, point.x, point.y)));
    }
    previous = &point;
  }
  return route;
}

// A closed polyline route: vertices with the bulge of the span they start,
// and the closing record at the first vertex with the first bulge.
Records PolylineRoute(std::initializer_list<Vertex> vertices) {
  Records route;
  for (const Vertex& v : vertices) {
    PathRecord record = OnPart(route.empty() ? RouteStart(SegmentKind::Polyline, v.x, v.y)
                                             : Continuation(SegmentKind::Polyline, v.x, v.y));
    record.GeomA = v.bulge != 0 ? -1.0f : 0.0f;
    record.GeomB = v.bulge;
    route.push_back(record);
  }
  PathRecord closing = route.front();
  SetContinuation(closing, SegmentKind::Polyline);
  ClearMark(closing);
  route.push_back(closing);
  return route;
}

// An arc's record pair about (cx, cy) from angle `from` to angle `to`
// (degrees), as chaining leaves it: the second record's Mark -1 when it
// runs counter-clockwise.
Records Arc(float cx, float cy, float radius, float from, float to, bool ccw) {
  PathRecord first = OnPart(SegmentStart(SegmentKind::Arc, cx + radius * std::cos(from * RadPerDeg),
                                         cy + radius * std::sin(from * RadPerDeg)));
  first.GeomA = cx;
  first.GeomB = cy;
  PathRecord second = OnPart(Continuation(SegmentKind::Arc, cx + radius * std::cos(to * RadPerDeg),
                                          cy + radius * std::sin(to * RadPerDeg)));
  SetArcDirection(second, ccw);
  second.GeomA = from;
  second.GeomB = to;
  return {first, second};
}

// One route of the segments in order: only its first record heads it.
Records Joined(std::initializer_list<Records> parts) {
  Records route;
  for (const Records& part : parts) route.insert(route.end(), part.begin(), part.end());
  for (PathRecord& record : route) {
    if (IsRouteStart(record)) ClearMark(record);
  }
  MarkRouteStart(route.front());
  return route;
}

Records WithCompensation(Records route, const std::string& compensation) {
  for (PathRecord& record : route) record.Compensation = compensation;
  return route;
}

// A 300 x 200 part, in millimetres, with leads of 10 synthesized.
JobModel Model(std::initializer_list<Records> routes) {
  JobModel model;
  model.Extent.MinX[5] = 0;
  model.Extent.MaxX[5] = 300;
  model.Extent.MinY[5] = 0;
  model.Extent.MaxY[5] = 200;
  model.PointTolerance = 3;
  model.LeadLength = 10;
  model.SynthesizeLeads = true;
  for (const Records& route : routes) {
    model.PathTable.AppendRecords(route);
  }
  return model;
}

void Synthesize(JobModel& model, RecordingHost& host) {
  JobContext job(host);
  SynthesizeRouteLeads(job, model);
  ASSERT_EQ(model.PathTable.Count() + 1, model.PathTable.Slots());
}

void Synthesize(JobModel& model) {
  RecordingHost host;
  Synthesize(model, host);
}

// The motion lines of the model's table, three decimals.
Lines MotionLines(JobModel model) {
  RecordingHost host;
  const CoordinateFormat format(3);
  MotionLineTexts texts(format);
  TranslatePathRecords(model, format, host, texts);
  EXPECT_TRUE(host.messages.empty());
  return texts.Lines;
}

Lines LinesAfterLeads(JobModel model) {
  Synthesize(model);
  return MotionLines(std::move(model));
}

const Records kCcwSquare = LineRoute({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}});
const Records kCwSquare = LineRoute({{50, 50}, {50, 150}, {150, 150}, {150, 50}, {50, 50}});

struct SquareCase {
  const char* name;
  const Records* square;
  const char* compensation;
  Lines lines;
};

class CompensatedSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(CompensatedSquare, LeadsAtTheClosingCorner) {
  const SquareCase& c = GetParam();
  EXPECT_EQ(LinesAfterLeads(Model({WithCompensation(*c.square, c.compensation)})), c.lines);
}

// A corner turning to the tool's side gets straight leads along its
// bisector; the other corners get quarter circles tangent to the sides.
// G42 is the mirror image of G41.
INSTANTIATE_TEST_SUITE_P(
    Squares, CompensatedSquare,
    ::testing::Values(
        SquareCase{"G41CounterClockwise",
                   &kCcwSquare,
                   "G41",
                   {"G88 G41 X57.071 Y57.071", "G1 X50 Y50", "G1 X150 Y50", "G1 X150 Y150",
                    "G1 X50 Y150", "G1 X50 Y50", "G1 X57.071 Y57.071"}},
        SquareCase{"G41Clockwise",
                   &kCwSquare,
                   "G41",
                   {"G88 G41 X40 Y40", "G3 X50 Y50 I0 J10", "G1 X50 Y150", "G1 X150 Y150",
                    "G1 X150 Y50", "G1 X50 Y50", "G3 X40 Y40 I0 J-10"}},
        SquareCase{"G42CounterClockwise",
                   &kCcwSquare,
                   "G42",
                   {"G88 G42 X40 Y40", "G2 X50 Y50 I10 J0", "G1 X150 Y50", "G1 X150 Y150",
                    "G1 X50 Y150", "G1 X50 Y50", "G2 X40 Y40 I-10 J0"}},
        SquareCase{"G42Clockwise",
                   &kCwSquare,
                   "G42 R5",
                   {"G88 G42 R5 X57.071 Y57.071", "G1 X50 Y50", "G1 X50 Y150", "G1 X150 Y150",
                    "G1 X150 Y50", "G1 X50 Y50", "G1 X57.071 Y57.071"}}),
    [](const auto& square) { return std::string(square.param.name); });

TEST(RouteLeads, ArcLeadsAreRecordPairsAroundTheRoute) {
  JobModel model = Model({WithCompensation(kCwSquare, "G41")});
  model.PathTable[1].Depth = 12;
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 12);
  const PathTable& t = model.PathTable;
  // Lead-in: copies of the first record, the first one heading the route.
  EXPECT_EQ(t[1].Kind, -3);
  EXPECT_EQ(t[1].Mark, -8);
  EXPECT_EQ(t[1].Depth, 12);
  EXPECT_EQ(t[1].Compensation, "G41");
  EXPECT_FLOAT_EQ(t[1].GeomA, 40);
  EXPECT_FLOAT_EQ(t[1].GeomB, 50);
  EXPECT_EQ(t[2].Kind, 3);
  EXPECT_EQ(t[2].Mark, -1);
  EXPECT_EQ(t[2].X, 50);
  EXPECT_EQ(t[2].Y, 50);
  EXPECT_FLOAT_EQ(t[2].GeomA, 270);  // the lead arc's two ends seen from its centre
  EXPECT_FLOAT_EQ(t[2].GeomB, 0);
  EXPECT_EQ(t[3].Kind, -1);  // the former first record continues the lead
  EXPECT_EQ(t[3].Mark, 0);
  // Lead-out: about (50, 40) from the route's end to (40, 40).
  EXPECT_EQ(t[11].Kind, -3);
  EXPECT_EQ(t[11].Mark, 0);
  EXPECT_EQ(t[11].X, 50);
  EXPECT_EQ(t[11].Y, 50);
  EXPECT_FLOAT_EQ(t[11].GeomA, 50);
  EXPECT_FLOAT_EQ(t[11].GeomB, 40);
  EXPECT_EQ(t[12].Kind, 3);
  EXPECT_EQ(t[12].Mark, -1);
  EXPECT_NEAR(t[12].X, 40, 1e-4);
  EXPECT_NEAR(t[12].Y, 40, 1e-4);
}

TEST(RouteLeads, StraightLeadsShareTheBisectorPoint) {
  JobModel model = Model({WithCompensation(kCcwSquare, "G41")});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 10);
  const PathTable& t = model.PathTable;
  EXPECT_EQ(t[1].Kind, -1);
  EXPECT_EQ(t[1].Mark, -8);
  EXPECT_FLOAT_EQ(t[1].X, 50 + 10 * std::cos(45 * RadPerDeg));
  EXPECT_FLOAT_EQ(t[1].Y, t[1].X);
  EXPECT_EQ(t[2].Kind, 1);  // the former first record, negated
  EXPECT_EQ(t[2].Mark, 0);
  EXPECT_EQ(t[10].Kind, 1);
  EXPECT_EQ(t[10].X, t[1].X);
  EXPECT_EQ(t[10].Y, t[1].Y);
}

TEST(RouteLeads, RampOutRetracesTheFirstSide) {
  Records square = WithCompensation(kCwSquare, "G41");
  for (PathRecord& record : square) record.RampRO = 5;
  JobModel model = Model({square});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 11);
  const PathRecord& lead = model.PathTable[11];
  EXPECT_EQ(lead.Kind, 1);
  EXPECT_EQ(lead.Depth, -5);
  EXPECT_EQ(MotionLines(model), (Lines{"G88 G41 X40 Y40", "G3 X50 Y50 I0 J10", "G1 X50 Y150",
                                       "G1 X150 Y150", "G1 X150 Y50", "G1 X50 Y50", "G1 X50 Y60"}));
  EXPECT_EQ(model.PathTable[1].Depth, 0);  // no ramp-in
}

TEST(RouteLeads, RampValueStandsInForAnUnnumberedOrAbsentCode) {
  struct Case {
    float rampOut;
    bool rampOutOn;
    float expectedDepth;
  };
  for (const Case& c : {Case{999, false, -2.5f}, Case{0, true, -2.5f}, Case{3, true, -3}}) {
    Records square = WithCompensation(kCwSquare, "G41");
    for (PathRecord& record : square) record.RampRO = c.rampOut;
    JobModel model = Model({square});
    model.ZRampValue = 2.5f;
    model.RampOutOn = c.rampOutOn;
    Synthesize(model);
    ASSERT_EQ(model.PathTable.Count(), 11) << c.rampOut;
    EXPECT_EQ(model.PathTable[11].Depth, c.expectedDepth) << c.rampOut;
  }
}

TEST(RouteLeads, LeadLongerThanTheFirstSide) {
  // Retracing along s stops at the first side's end; the bisector keeps L.
  Records tall =
      WithCompensation(LineRoute({{50, 50}, {50, 56}, {150, 56}, {150, 50}, {50, 50}}), "G41");
  for (PathRecord& record : tall) record.RampRO = 5;
  JobModel retraced = Model({tall});
  Synthesize(retraced);
  EXPECT_EQ(MotionLines(retraced).back(), "G1 X50 Y56");

  JobModel bisector = Model(
      {WithCompensation(LineRoute({{50, 50}, {56, 50}, {56, 150}, {50, 150}, {50, 50}}), "G41")});
  Synthesize(bisector);
  EXPECT_EQ(MotionLines(bisector).back(), "G1 X57.071 Y57.071");
}

TEST(RouteLeads, LeadLengthFromTheLdCode) {
  struct Case {
    float leadLD;
    bool synthesize;
    const char* leadIn;  // empty: no leads
  };
  for (const Case& c :
       {Case{999, false, "G88 G41 X57.071 Y57.071"}, Case{999, true, "G88 G41 X57.071 Y57.071"},
        Case{0, true, "G88 G41 X57.071 Y57.071"}, Case{0, false, ""},
        Case{5, false, "G88 G41 X53.536 Y53.536"}}) {
    Records square = WithCompensation(kCcwSquare, "G41");
    for (PathRecord& record : square) record.LeadLD = c.leadLD;
    JobModel model = Model({square});
    model.SynthesizeLeads = c.synthesize;
    model.LeadCodeSeen = true;
    const Lines lines = LinesAfterLeads(model);
    EXPECT_EQ(lines.front(), std::string(c.leadIn).empty() ? "G88 G41 X50 Y50" : c.leadIn)
        << c.leadLD << " " << c.synthesize;
    EXPECT_EQ(lines.size(), std::string(c.leadIn).empty() ? 5u : 7u);
  }
}

TEST(RouteLeads, NothingChangesWithoutLeadsOrAnLdCode) {
  PathRecord marker = OnPart(RouteStart(SegmentKind::Marker, 50, 50));
  PathRecord markerEnd = OnPart(Continuation(SegmentKind::Marker, 49, 50));
  Records square = WithCompensation(kCcwSquare, "G41");
  ClearMark(square.front());
  JobModel model = Model({{marker, markerEnd}, square});
  model.SynthesizeLeads = false;
  const JobModel before = model;
  RecordingHost host;
  Synthesize(model, host);
  EXPECT_EQ(model.PathTable, before.PathTable);
  EXPECT_EQ(model.PathTable.Count(), before.PathTable.Count());
  EXPECT_EQ(host.meters[4], 0);

  model.SynthesizeLeads = true;
  model.LeadLength = 0;
  Synthesize(model, host);
  EXPECT_EQ(model.PathTable, before.PathTable);
}

TEST(RouteLeads, MarkersAndTaperedPolylinesLeaveRouteHeadsBehind) {
  Records groove = LineRoute({{100, 100}, {120, 100}});
  ClearMark(groove.front());
  const Records second = LineRoute({{130, 100}, {140, 100}});
  PathRecord tapered = OnPart(SegmentStart(SegmentKind::Marker, 120, 100));
  PathRecord taperedEnd = OnPart(Continuation(SegmentKind::Marker, 130, 100));
  JobModel model = Model({{OnPart(RouteStart(SegmentKind::Marker, 100, 100)),
                           OnPart(Continuation(SegmentKind::Marker, 99, 100))},
                          groove,
                          {tapered, taperedEnd},
                          second});
  ClearMark(model.PathTable[7]);  // the line after the tapered polyline continued the route
  model.PathTable.Append();
  model.PathTable.Append();
  RecordingHost host;
  Synthesize(model, host);
  ASSERT_EQ(model.PathTable.Count(), 4);
  const PathTable& t = model.PathTable;
  EXPECT_EQ(t[1].Kind, -1);
  EXPECT_EQ(t[1].Mark, -8);
  EXPECT_EQ(t[1].X, 100);
  EXPECT_EQ(t[3].Kind, -1);
  EXPECT_EQ(t[3].Mark, -8);
  EXPECT_EQ(t[3].X, 130);
  EXPECT_EQ(host.meters[4], 100);
}

TEST(RouteLeads, GrooveFromTheLeftBorderExtendsOutside) {
  JobModel model = Model({LineRoute({{0, 100}, {150, 100}})});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 3);
  EXPECT_EQ(model.PathTable[1].Kind, -1);
  EXPECT_EQ(model.PathTable[1].Mark, -8);
  EXPECT_EQ(model.PathTable[2].Kind, 1);
  EXPECT_EQ(MotionLines(model), (Lines{"G88  X-10 Y100", "G1 X0 Y100", "G1 X150 Y100"}));

  JobModel across = Model({LineRoute({{0, 100}, {300, 100}})});
  EXPECT_EQ(LinesAfterLeads(across),
            (Lines{"G88  X-10 Y100", "G1 X0 Y100", "G1 X300 Y100", "G1 X310 Y100"}));
}

TEST(RouteLeads, RouteAlongABorderSideTurnsOutwardAtBothEnds) {
  EXPECT_EQ(LinesAfterLeads(Model({LineRoute({{300, 50}, {300, 150}})})),
            (Lines{"G88  X310 Y40", "G2 X300 Y50 I0 J10", "G1 X300 Y150", "G2 X310 Y160 I10 J0"}));
  EXPECT_EQ(LinesAfterLeads(Model({LineRoute({{150, 0}, {50, 0}})})),
            (Lines{"G88  X160 Y-10", "G3 X150 Y0 I-10 J0", "G1 X50 Y0", "G3 X40 Y-10 I0 J-10"}));
}

TEST(RouteLeads, BorderRouteEndingAtACornerGoesStraightOn) {
  EXPECT_EQ(LinesAfterLeads(Model({LineRoute({{300, 100}, {300, 200}})})),
            (Lines{"G88  X310 Y90", "G2 X300 Y100 I0 J10", "G1 X300 Y200", "G1 X300 Y210"}));
}

TEST(RouteLeads, ArcsAtTheBorderContinueWithReversedCurvature) {
  // A clockwise quarter from the left side up to the top side.
  JobModel model = Model({Joined({Arc(100, 100, 100, 180, 90, false)})});
  EXPECT_EQ(LinesAfterLeads(model), (Lines{"G88  X-10 Y90", "G3 X0 Y100 I0 J10",
                                           "G2 X100 Y200 I100 J0", "G3 X110 Y210 I0 J10"}));
}

TEST(RouteLeads, BorderIsTestedInThePartFrame) {
  // The square touches the part's left side: no contour leads, border leads.
  JobModel model = Model(
      {WithCompensation(LineRoute({{0, 50}, {100, 50}, {100, 150}, {0, 150}, {0, 50}}), "G41")});
  model.Extent.MinX[5] = 1000;
  model.Extent.MaxX[5] = 1300;
  model.Extent.MinY[5] = 500;
  model.Extent.MaxY[5] = 700;
  model.PartOriginX = 1000;
  model.PartOriginY = 500;
  EXPECT_EQ(LinesAfterLeads(model),
            (Lines{"G88 G41 X-10 Y50", "G1 X0 Y50", "G1 X100 Y50", "G1 X100 Y150", "G1 X0 Y150",
                   "G1 X0 Y50", "G2 X-10 Y40 I-10 J0"}));
}

TEST(RouteLeads, OpenRoutesAwayFromTheBorderAndUncompensatedContoursGetNone) {
  const JobModel open = Model({WithCompensation(LineRoute({{50, 50}, {150, 50}}), "G41")});
  const JobModel uncompensated = Model({kCcwSquare});
  for (JobModel model : {open, uncompensated}) {
    const JobModel before = model;
    Synthesize(model);
    EXPECT_EQ(model.PathTable, before.PathTable);
  }
}

TEST(RouteLeads, RampInFlagStaysSetForEarlierRoutes) {
  Records first = WithCompensation(kCcwSquare, "G41");
  Records second =
      WithCompensation(LineRoute({{200, 50}, {250, 50}, {250, 100}, {200, 100}, {200, 50}}), "G41");
  for (PathRecord& record : first) record.Depth = 12;
  for (PathRecord& record : second) {
    record.Depth = 12;
    record.RampRI = 3;
  }
  JobModel model = Model({first, second});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 20);
  EXPECT_EQ(model.PathTable[11].Mark, -8);
  EXPECT_EQ(model.PathTable[11].Depth, -3);
  // Walked later, the first route takes its own ramp-in depth, which is 0.
  EXPECT_EQ(model.PathTable[1].Depth, 0);

  JobModel alone = Model({first});
  Synthesize(alone);
  EXPECT_EQ(alone.PathTable[1].Depth, 12);
}

TEST(RouteLeads, BulgedLastSpanClosesWithItsTrueTangent) {
  // The left side is a half circle: it arrives at (50, 50) heading +X, so the
  // contour closes smoothly and takes quarter circles.
  JobModel model = Model(
      {WithCompensation(PolylineRoute({{50, 50}, {150, 50}, {150, 150}, {50, 150, 1}}), "G41")});
  EXPECT_EQ(LinesAfterLeads(model),
            (Lines{"G88 G41 X40 Y60", "G3 X50 Y50 I10 J0", "G1 X150 Y50", "G1 X150 Y150",
                   "G1 X50 Y150", "G3 X50 Y50 I0 J-50", "G3 X60 Y60 I0 J10"}));
}

TEST(RouteLeads, BulgedPolylineCornerTakesHalfCircles) {
  // A lens of two arcs: the closing corner turns left, and both straight
  // leads become half circles of diameter L tangent to the arcs.
  JobModel model =
      Model({WithCompensation(PolylineRoute({{50, 100, 0.5f}, {150, 100, 0.5f}}), "G41")});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 5);
  const PathTable& t = model.PathTable;
  EXPECT_EQ(t[1].Kind, -1);
  EXPECT_EQ(t[1].Mark, -8);
  EXPECT_NEAR(t[1].X, 58, 1e-3);
  EXPECT_NEAR(t[1].Y, 106, 1e-3);
  EXPECT_EQ(t[1].GeomB, 1);
  EXPECT_EQ(t[2].Kind, 5);
  EXPECT_EQ(t[4].GeomB, 1);  // the closing record's bulge shapes the lead-out
  EXPECT_NEAR(t[5].X, 58, 1e-3);
  EXPECT_NEAR(t[5].Y, 94, 1e-3);
  EXPECT_EQ(t[5].GeomB, 0);
  EXPECT_EQ(MotionLines(model),
            (Lines{"G88 G41 X58 Y106", "G3 X50 Y100 I-4 J-3", "G3 X150 Y100 I50 J37.5",
                   "G3 X50 Y100 I-50 J-37.5", "G3 X58 Y94 I4 J-3"}));
}

TEST(RouteLeads, RampOutRetracesAFirstBulgedSpanOnItsCircle) {
  Records circle = WithCompensation(PolylineRoute({{50, 100, 1}, {150, 100, 1}}), "G41");
  for (PathRecord& record : circle) record.RampRO = 5;
  JobModel model = Model({circle});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 6);
  const PathTable& t = model.PathTable;
  const PathRecord& lead = t[6];
  EXPECT_EQ(lead.Kind, 5);
  EXPECT_EQ(lead.Depth, -5);
  // L along the circle from (50, 100): 10 / 50 radians.
  EXPECT_NEAR(lead.X, 100 - 50 * std::cos(0.2), 1e-3);
  EXPECT_NEAR(lead.Y, 100 - 50 * std::sin(0.2), 1e-3);
  EXPECT_NEAR(t[5].GeomB, std::tan(0.05), 1e-5);
  // A smooth closing: the lead-in is a quarter circle from the inside.
  EXPECT_EQ(t[1].Kind, -3);
  EXPECT_NEAR(t[1].X, 60, 1e-4);
  EXPECT_NEAR(t[1].Y, 110, 1e-4);
}

TEST(RouteLeads, RampOutFollowsAFirstArc) {
  // A clockwise half circle over the top, closed by a line back to its start.
  Records route = WithCompensation(
      Joined({Arc(100, 100, 50, 180, 0, false), LineRoute({{150, 100}, {50, 100}})}), "G41");
  for (PathRecord& record : route) record.RampRO = 5;
  JobModel model = Model({route});
  Synthesize(model);
  ASSERT_EQ(model.PathTable.Count(), 8);
  const PathRecord& end = model.PathTable[8];
  EXPECT_EQ(end.Kind, 3);
  EXPECT_EQ(end.Mark, 0);
  EXPECT_EQ(end.Depth, -5);
  const double sweep = 360 * 10 / (3.14159265358979 * 50) * 3.14159265358979 / 180;
  EXPECT_NEAR(end.X, 100 - 50 * std::cos(sweep), 1e-3);
  EXPECT_NEAR(end.Y, 100 + 50 * std::sin(sweep), 1e-3);
  EXPECT_EQ(MotionLines(model),
            (Lines{"G88 G41 X40 Y90", "G3 X50 Y100 I0 J10", "G2 X150 Y100 I50 J0", "G1 X50 Y100",
                   "G2 X53.947 Y119.471 I50 J0"}));
}

TEST(RouteLeads, StraightLeadsBesideArcsStayStraight) {
  // A circle of radius 4 with L = 10: both leads are straight, one starting
  // from the arc's end record, the other ending at the first arc's start.
  JobModel model = Model({WithCompensation(
      Joined({Arc(100, 100, 4, 180, 360, true), Arc(100, 100, 4, 0, 180, true)}), "G41")});
  EXPECT_EQ(LinesAfterLeads(model), (Lines{"G88 G41 X106 Y100", "G1 X96 Y100", "G3 X104 Y100 I4 J0",
                                           "G3 X96 Y100 I-4 J0", "G1 X104 Y100"}));
}

// Every record that survives the dropping of markers keeps its place among
// the others, whatever the table holds: leads only add records.
TEST(RouteLeads, ArbitraryTablesLoseNoRecord) {
  std::mt19937 random(20240611);
  auto pick = [&](std::initializer_list<float> values) {
    return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
  };
  for (int round = 0; round < 300; ++round) {
    JobModel model = Model({});
    model.SynthesizeLeads = round % 2 == 0;
    model.LeadCodeSeen = round % 3 == 0;
    model.RampInOn = round % 3 == 0;
    model.RampOutOn = round % 5 == 0;
    model.ZRampValue = 2;
    const int count = std::uniform_int_distribution<int>(0, 24)(random);
    for (int n = 0; n < count; ++n) {
      // Any stored codes, in any order.
      PathRecord record = OnPart({});
      record.Kind = static_cast<std::int16_t>(pick({-1, 1, -3, 3, -5, 5, -4, 4, 0}));
      record.Mark = static_cast<std::int16_t>(pick({0, 0, -8, -1}));
      record.X = pick({0, 1, 50, 150, 298, 300, 302});
      record.Y = pick({0, 2, 50, 150, 200, 201});
      record.GeomA = pick({0, -1, 50, 90, 180});
      record.GeomB = pick({0, 0.5f, -1, 50, 270});
      record.LeadLD = pick({0, 999, 5, -3});
      record.RampRO = pick({0, 999, 4});
      record.RampRI = pick({0, 3});
      record.Compensation = round % 4 == 0 ? "" : (n % 2 == 0 ? "G41" : "G42");
      record.Feed = static_cast<float>(n + 1);  // identifies the record
      model.PathTable.Append(record);
    }
    std::vector<float> kept;
    for (int n = 1; n <= count; ++n) {
      const PathRecord& record = model.PathTable[n];
      if (record.Kind != 0 && std::abs(record.Kind) != 4) kept.push_back(record.Feed);
    }
    const bool synthesized = model.LeadCodeSeen || model.SynthesizeLeads;
    const PathTable before = model.PathTable;
    Synthesize(model);
    if (!synthesized) {
      EXPECT_EQ(model.PathTable, before) << round;
      continue;
    }
    std::size_t found = 0;
    for (int n = 1; n <= model.PathTable.Count(); ++n) {
      const PathRecord& record = model.PathTable[n];
      ASSERT_TRUE(std::isfinite(record.X) && std::isfinite(record.Y)) << round;
      if (found < kept.size() && record.Feed == kept[found]) ++found;
    }
    EXPECT_EQ(found, kept.size()) << round;
  }
}

struct LeadConversionCase {
  const char* name;
  std::string dxf;
  int flgLL;            // "Synthesize Leadins / Leadouts"; the lead length is 10
  std::string program;  // lines joined by LF
};

class LeadConversion : public ::testing::TestWithParam<LeadConversionCase> {};

TEST_P(LeadConversion, WholeProgram) {
  ConversionDirectory dir;
  Settings settings = TestSettings();
  settings.FlgLL = GetParam().flgLL;
  const ConversionResult result = ConvertDrawingText(dir, GetParam().dxf, settings);
  EXPECT_FALSE(result.aborted) << result.report;
  EXPECT_EQ(ProgramLines(result.program),
            "G71 X300 Y200 Z19\nG150(VARNOLITH DXF IMPORT)\n" + GetParam().program + "M2\n");
}

DrawingBuilder Part() { return DrawingBuilder().Rectangle("BORDERZ19", 0, 0, 300, 200); }

INSTANTIATE_TEST_SUITE_P(
    Drawings, LeadConversion,
    ::testing::Values(
        LeadConversionCase{"CompensatedRectangle",
                           Part().Rectangle("ROUTE1T1L", 50, 50, 150, 150).Dxf(), 1,
                           "G88 T1 X57.071 Y57.071\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X150.000 Y50.000\n"
                           "G1 X150.000 Y150.000\n"
                           "G1 X50.000 Y150.000\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X57.071 Y57.071\n"},
        LeadConversionCase{"NoLeadsUnasked", Part().Rectangle("ROUTE1T1L", 50, 50, 150, 150).Dxf(),
                           0,
                           "G88 T1 X50.000 Y50.000\n"
                           "G1 X150.000 Y50.000\n"
                           "G1 X150.000 Y150.000\n"
                           "G1 X50.000 Y150.000\n"
                           "G1 X50.000 Y50.000\n"},
        LeadConversionCase{"LeadCodeWithoutSynthesis",
                           Part().Rectangle("ROUTE1T1LD5L", 50, 50, 150, 150).Dxf(), 0,
                           "G88 T1 X53.536 Y53.536\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X150.000 Y50.000\n"
                           "G1 X150.000 Y150.000\n"
                           "G1 X50.000 Y150.000\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X53.536 Y53.536\n"},
        LeadConversionCase{"RampOutAlongTheFirstSide",
                           Part().Rectangle("ROUTE1T1LRO5", 50, 50, 150, 150).Dxf(), 1,
                           "G88 T1 X57.071 Y57.071\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X150.000 Y50.000\n"
                           "G1 X150.000 Y150.000\n"
                           "G1 X50.000 Y150.000\n"
                           "G1 X50.000 Y50.000\n"
                           "G1 X60.000 Y50.000\n"},
        LeadConversionCase{"UpTheRightSide", Part().Line("ROUTE2T1", 300, 50, 300, 150).Dxf(), 1,
                           "G88 T1 X310.000 Y40.000\n"
                           "G2 X300.000 Y50.000 I0.000 J10.000\n"
                           "G1 X300.000 Y150.000\n"
                           "G2 X310.000 Y160.000 I10.000 J0.000\n"},
        LeadConversionCase{"GrooveAcrossThePart", Part().Line("ROUTE2T1", 0, 100, 300, 100).Dxf(),
                           1,
                           "G88 T1 X-10.000 Y100.000\n"
                           "G1 X310.000 Y100.000\n"}),
    [](const auto& drawing) { return std::string(drawing.param.name); });

}  // namespace
}  // namespace varnolith
