#include "core/geometry/offset_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/angle_arc.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

// Offset points come from double-precision work; corner arcs end at a
// single-precision angle, about |o| · 1e-7 away from the exact point.
constexpr double kOffsetTolerance = 1e-6;
// Program coordinates to three decimals.
constexpr double kStep = 0.001;

// A route built move by move.
class Route {
 public:
  Route(double offset, double x, double y) { segments_.push_back({88, offset, x, y, 0, 0, 0}); }
  Route& Line(double x, double y) {
    segments_.push_back({1, offset(), x, y, 0, 0, 0});
    return *this;
  }
  // Arc about a given centre: code 2 clockwise, 3 counter-clockwise.
  Route& Arc(int code, double x, double y, double cx, double cy) {
    const SegmentRecord& from = segments_.back();
    segments_.push_back({static_cast<std::int16_t>(code), offset(), x, y, cx, cy,
                         std::hypot(from.X - cx, from.Y - cy)});
    return *this;
  }
  Route& RadiusArc(int code, double x, double y, double radius) {
    segments_.push_back({static_cast<std::int16_t>(code), offset(), x, y, RadiusOnlyCentre,
                         RadiusOnlyCentre, radius});
    return *this;
  }
  // The same route travelled the other way.
  Route Reversed() const {
    const SegmentRecord& end = segments_.back();
    Route back(offset(), end.X, end.Y);
    for (std::size_t i = segments_.size() - 1; i >= 1; --i) {
      const SegmentRecord& move = segments_[i];
      const SegmentRecord& before = segments_[i - 1];
      if (move.Code == 1) {
        back.Line(before.X, before.Y);
      } else {
        back.Arc(move.Code == 2 ? 3 : 2, before.X, before.Y, move.CentreX, move.CentreY);
      }
    }
    return back;
  }
  std::vector<RouteLine> Offset(RecordingHost& host) const {
    KnownAngles angles;
    return Offset(host, angles);
  }
  // With angles known from earlier routes.
  std::vector<RouteLine> Offset(RecordingHost& host, KnownAngles& angles) const {
    std::vector<RouteLine> path;
    OffsetRoutePath(segments_, kStep, host, path, angles);
    return path;
  }
  std::vector<RouteLine> Offset() const {
    RecordingHost host;
    auto path = Offset(host);
    EXPECT_TRUE(host.messages.empty());
    return path;
  }
  // Why the route cannot be cut, and where; nothing is written then.
  UncuttableRoute Uncuttable() const {
    RecordingHost host;
    KnownAngles angles;
    std::vector<RouteLine> path;
    const UncuttableRoute uncuttable = OffsetRoutePath(segments_, kStep, host, path, angles);
    if (uncuttable.What != UncuttableRoute::Kind::None) {
      EXPECT_TRUE(path.empty());
    }
    return uncuttable;
  }
  const std::vector<SegmentRecord>& Segments() const { return segments_; }

 private:
  double offset() const { return segments_[0].Offset; }
  std::vector<SegmentRecord> segments_;
};

std::string Describe(const std::vector<RouteLine>& path) {
  std::ostringstream out;
  for (const RouteLine& line : path) {
    out << line.Code << " (" << line.X << ", " << line.Y << ")";
    if (line.Code == 2 || line.Code == 3)
      out << " c(" << line.CentreX << ", " << line.CentreY << ")";
    out << "\n";
  }
  return out.str();
}

void ExpectPath(const std::vector<RouteLine>& actual, const std::vector<RouteLine>& expected) {
  ASSERT_EQ(actual.size(), expected.size()) << Describe(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].Code, expected[i].Code) << "line " << i << "\n" << Describe(actual);
    EXPECT_NEAR(actual[i].X, expected[i].X, kOffsetTolerance) << "line " << i << "\n"
                                                              << Describe(actual);
    EXPECT_NEAR(actual[i].Y, expected[i].Y, kOffsetTolerance) << "line " << i << "\n"
                                                              << Describe(actual);
    EXPECT_NEAR(actual[i].CentreX, expected[i].CentreX, kOffsetTolerance) << "line " << i;
    EXPECT_NEAR(actual[i].CentreY, expected[i].CentreY, kOffsetTolerance) << "line " << i;
  }
}

TEST(OffsetRoutePath, InsideSquareIsTheSquareOfSide94) {
  const Route square = Route(-3, 0, 0).Line(100, 0).Line(100, 100).Line(0, 100).Line(0, 0);
  ExpectPath(square.Offset(), {{88, 3, 3}, {1, 97, 3}, {1, 97, 97}, {1, 3, 97}, {1, 3, 3}});
}

TEST(OffsetRoutePath, OutsideSquareGetsCornerArcsAndStartsAtTheFirstMove) {
  // Clockwise with the tool on the left: every corner is outside. The route
  // starts at Q of its first move and ends at P of it.
  const Route square = Route(-3, 0, 0).Line(0, 100).Line(100, 100).Line(100, 0).Line(0, 0);
  ExpectPath(square.Offset(), {{88, -3, 0},
                               {1, -3, 100},
                               {2, 0, 103, 0, 100},
                               {1, 100, 103},
                               {2, 103, 100, 100, 100},
                               {1, 103, 0},
                               {2, 100, -3, 100, 0},
                               {1, 0, -3}});
}

TEST(OffsetRoutePath, ToolOnTheRightTurnsCornerArcsCounterClockwise) {
  const Route square = Route(3, 0, 0).Line(100, 0).Line(100, 100).Line(0, 100).Line(0, 0);
  ExpectPath(square.Offset(), {{88, 0, -3},
                               {1, 100, -3},
                               {3, 103, 0, 100, 0},
                               {1, 103, 100},
                               {3, 100, 103, 100, 100},
                               {1, 0, 103},
                               {3, -3, 100, 0, 100},
                               {1, -3, 0}});
}

TEST(OffsetRoutePath, ZeroOffsetWritesTheRouteOnItsOwnPoints) {
  const Route route = Route(0, 0, 0)
                          .Line(10, 0)
                          .Arc(3, 12, 2, 10, 2)
                          .Line(12, 10)
                          .Arc(2, 20, 10, 16, 10)
                          .Line(0, 0);
  ExpectPath(
      route.Offset(),
      {{88, 0, 0}, {1, 10, 0}, {3, 12, 2, 10, 2}, {1, 12, 10}, {2, 20, 10, 16, 10}, {1, 0, 0}});
}

TEST(OffsetRoutePath, ArcInsideSmallerThanTheToolVanishes) {
  // A counter-clockwise arc of radius 2 with the tool of radius 3 inside it:
  // nothing is written for it and the line after it meets the line before.
  const Route route = Route(-3, 0, 0).Line(10, 0).Arc(3, 12, 2, 10, 2).Line(12, 10);
  ExpectPath(route.Offset(), {{88, 0, 3}, {1, 9, 3}, {1, 9, 10}});
}

TEST(OffsetRoutePath, CollinearMovesWriteOneLine) {
  const Route route = Route(-3, 0, 0).Line(10, 0).Line(20, 0).Line(30, 0);
  ExpectPath(route.Offset(), {{88, 0, 3}, {1, 30, 3}});
}

TEST(OffsetRoutePath, ClosedRouteStartingMidSideStartsAndEndsOnItsOffset) {
  // First and last moves run in one direction: the route still gets its
  // start line, and closes where it started.
  const Route route =
      Route(-3, 50, 0).Line(100, 0).Line(100, 100).Line(0, 100).Line(0, 0).Line(50, 0);
  ExpectPath(route.Offset(),
             {{88, 50, 3}, {1, 97, 3}, {1, 97, 97}, {1, 3, 97}, {1, 3, 3}, {1, 50, 3}});
}

TEST(OffsetRoutePath, RepeatedPointIsLeftOut) {
  const Route route = Route(-3, 0, 0).Line(10, 0).Line(10, 0).Line(10, 10);
  ExpectPath(route.Offset(), {{88, 0, 3}, {1, 7, 3}, {1, 7, 10}});
}

TEST(OffsetRoutePath, ArcGivenByItsRadius) {
  const Route route = Route(0, 0, 0).RadiusArc(2, 10, 0, 5);
  ExpectPath(route.Offset(), {{88, 0, 0}, {2, 10, 0, 5, 0}});
  // Tool outside the clockwise half circle: radius 5 + 3 about the same centre.
  const Route outside = Route(-3, 0, 0).RadiusArc(2, 10, 0, 5);
  ExpectPath(outside.Offset(), {{88, -3, 0}, {2, 13, 0, 5, 0}});
}

TEST(OffsetRoutePath, ChordLongerThanDiameterShowsOneMessage) {
  RecordingHost host;
  Route(0, 0, 0).Line(1, 0).RadiusArc(2, 11, 0, 2).Offset(host);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(OffsetRoutePath, RouteWithoutMovesWritesNothing) {
  RecordingHost host;
  std::vector<RouteLine> path;
  const std::vector<SegmentRecord> start{{88, -3, 5, 5, 0, 0, 0}};
  KnownAngles angles;
  OffsetRoutePath(start, kStep, host, path, angles);
  EXPECT_TRUE(path.empty());
}

struct CornerCase {
  double o;
  double q, r;  // degrees here, radians in the call
  int previousCode, currentCode;
  bool outside;
};
class CornerTests : public ::testing::TestWithParam<CornerCase> {};
TEST_P(CornerTests, OutsideCorner) {
  const CornerCase& c = GetParam();
  KnownAngles angles;
  EXPECT_EQ(CornerTest(c.o, c.q * Pi / 180, c.r * Pi / 180, c.previousCode, c.currentCode, angles),
            c.outside);
}
// Directions counter-clockwise from +Y: 270 is +X, 360 is +Y, 90 is -X, 180 is -Y.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerTests,
    ::testing::Values(CornerCase{-3, 270, 360, 1, 1, false},  // left turn, tool left
                      CornerCase{-3, 270, 180, 1, 1, true},   // right turn, tool left
                      CornerCase{3, 270, 360, 1, 1, true},    // left turn, tool right
                      CornerCase{3, 270, 180, 1, 1, false},
                      CornerCase{0, 270, 180, 1, 1, false},     // no offset: never outside
                      CornerCase{-3, 270, 270.4, 1, 1, false},  // under half a degree
                      CornerCase{-3, 270, 269.4, 1, 1, true},   // rounds to one degree
                      // turning back within a degree: the tool goes round the turning point
                      CornerCase{-3, 270, 90, 1, 1, true}, CornerCase{3, 270, 90, 1, 1, true},
                      CornerCase{-3, 270, 90, 1, 3, true}, CornerCase{3, 270, 90, 2, 3, true},
                      CornerCase{-3, 270, 90.9, 1, 1, true}, CornerCase{3, 270, 449.2, 2, 2, true},
                      CornerCase{0, 270, 90, 1, 1, false},
                      // other near reversals: outside only when o · (Larger - 2.5) < 0
                      CornerCase{-3, 270, 91.5, 1, 1, false}, CornerCase{3, 270, 95, 1, 1, true},
                      CornerCase{-3, 270, 95, 1, 3, true}, CornerCase{3, 270, 95, 2, 3, false},
                      // directions past a whole turn
                      CornerCase{-3, 630, 360, 1, 1, false}, CornerCase{-3, 630, 540, 2, 2, true}));

double DistanceToSegment(PointXY p, PointXY a, PointXY b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double t =
      std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

double DistanceToArc(PointXY p, PointXY a, const SegmentRecord& arc) {
  const PointXY c{arc.CentreX, arc.CentreY};
  const PointXY b{arc.X, arc.Y};
  // Sweep counter-clockwise from `from` to `to`.
  auto angle = [&](PointXY q) { return std::atan2(q.Y - c.Y, q.X - c.X); };
  double from = angle(arc.Code == 3 ? a : b), to = angle(arc.Code == 3 ? b : a);
  double at = angle(p);
  auto wrap = [](double x) { return x < 0 ? x + 2 * Pi : x; };
  const bool within = wrap(at - from) <= wrap(to - from);
  if (within) return std::fabs(std::hypot(p.X - c.X, p.Y - c.Y) - arc.Radius);
  return std::min(std::hypot(p.X - a.X, p.Y - a.Y), std::hypot(p.X - b.X, p.Y - b.Y));
}

double DistanceToRoute(PointXY p, const std::vector<SegmentRecord>& route) {
  double best = INFINITY;
  for (std::size_t i = 1; i < route.size(); ++i) {
    const PointXY a{route[i - 1].X, route[i - 1].Y};
    const double d = route[i].Code == 1 ? DistanceToSegment(p, a, {route[i].X, route[i].Y})
                                        : DistanceToArc(p, a, route[i]);
    best = std::min(best, d);
  }
  return best;
}

Route RegularPolygon(double offset, int sides, double radius, double turn) {
  Route route(offset, radius * std::cos(turn), radius * std::sin(turn));
  for (int i = 1; i <= sides; ++i) {
    const double angle = turn + 2 * Pi * i / sides;
    route.Line(i == sides ? radius * std::cos(turn) : radius * std::cos(angle),
               i == sides ? radius * std::sin(turn) : radius * std::sin(angle));
  }
  return route;
}

// Convex closed routes with straight moves and arcs, counter-clockwise.
std::vector<Route> ConvexRoutes(double offset) {
  std::vector<Route> routes;
  for (const int sides : {3, 4, 5, 6, 9, 40}) {
    for (const double turn : {0.0, 0.3, 1.0})
      routes.push_back(RegularPolygon(offset, sides, 50, turn));
  }
  // A stadium: tangent joins between lines and half circles.
  routes.push_back(
      Route(offset, 0, 0).Line(100, 0).Arc(3, 100, 40, 100, 20).Line(0, 40).Arc(3, 0, 0, 0, 20));
  // A square with bulging sides: corners between arcs.
  routes.push_back(Route(offset, 0, 0)
                       .Arc(3, 60, 0, 30, 40)
                       .Arc(3, 60, 60, 20, 30)
                       .Arc(3, 0, 60, 30, 20)
                       .Arc(3, 0, 0, 40, 30));
  // A D shape: corners between lines and arcs.
  routes.push_back(Route(offset, 0, 0).Line(40, 0).Arc(3, 40, 60, 20, 30).Line(0, 60).Line(0, 0));
  // A rounded triangle with a bulged side.
  routes.push_back(Route(offset, 0, 0).Line(80, 0).Line(40, 60).Arc(3, 0, 0, 50, 10));
  return routes;
}

// Every arc of the path starts (where the line before it ends) and ends at
// one distance from its centre.
void ExpectArcsOnTheirCircles(const std::vector<RouteLine>& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i].Code != 2 && path[i].Code != 3) continue;
    const PointXY centre{path[i].CentreX, path[i].CentreY};
    EXPECT_NEAR(PointDistance({path[i - 1].X, path[i - 1].Y}, centre),
                PointDistance({path[i].X, path[i].Y}, centre), kOffsetTolerance)
        << "line " << i << "\n"
        << Describe(path);
  }
}

// Every point of the tool path lies half the tool diameter from its route
// (joins, corner-arc ends and the route start), and every arc lies on its
// circle.
void ExpectHalfTheDiameterAway(const Route& route) {
  const std::vector<RouteLine> path = route.Offset();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front().Code, 88);
  for (const RouteLine& line : path) {
    EXPECT_NEAR(DistanceToRoute({line.X, line.Y}, route.Segments()), 3, kOffsetTolerance)
        << Describe(path);
  }
  ExpectArcsOnTheirCircles(path);
}

TEST(OffsetRoutePath, EveryOffsetVertexOfAConvexRouteLiesHalfTheDiameterAway) {
  for (const double offset : {-3.0, 3.0}) {
    int routeNumber = 0;
    for (const Route& ccw : ConvexRoutes(offset)) {
      for (const Route& route : {ccw, ccw.Reversed()}) {
        SCOPED_TRACE(testing::Message() << "route " << routeNumber << " offset " << offset);
        ASSERT_GE(route.Offset().size(), route.Segments().size());
        ExpectHalfTheDiameterAway(route);
        ++routeNumber;
      }
    }
  }
}

// Routes that turn back on themselves, exactly or within a degree, the leg
// back ending away from the leg out on the tool's side (nearer, it would lie
// within the tool's reach of the leg out).
std::vector<Route> TurningBackRoutes(double offset) {
  std::vector<Route> routes;
  const double away = offset < 0 ? -1 : 1;
  for (const double kink : {0.0, 0.001, 0.05, 1.3}) {
    routes.push_back(Route(offset, 0, 0).Line(100, 0).Line(20, away * kink));
    // Turned about: the leg out slants, the leg back runs along the axis.
    routes.push_back(Route(offset, 20, -away * kink).Line(100, 0).Line(0, 0));
  }
  routes.push_back(Route(offset, 0, 0).Line(100, 0).Line(0, 0));  // a closed slot
  routes.push_back(Route(offset, 0, 0).Line(100, 0).Line(0, 0).Line(100, 0));
  // Back along an arc leaving the turning point against the leg out, and
  // the same the other way.
  const Route lineThenArc = Route(offset, 0, 0).Line(100, 0).Arc(3, 80, -20, 100, -20);
  routes.push_back(lineThenArc);
  routes.push_back(lineThenArc.Reversed());
  return routes;
}

TEST(OffsetRoutePath, RoutesTurningBackGoRoundTheTurningPointHalfTheDiameterAway) {
  for (const double offset : {-3.0, 3.0}) {
    int routeNumber = 0;
    for (const Route& route : TurningBackRoutes(offset)) {
      SCOPED_TRACE(testing::Message() << "route " << routeNumber++ << " offset " << offset);
      ExpectHalfTheDiameterAway(route);
    }
  }
}

TEST(OffsetRoutePath, ReversalGoesRoundTheTurningPoint) {
  // Out to X100 and back to X20 with the tool on the left: over the top,
  // clockwise round (100, 0), back underneath.
  ExpectPath(Route(-3, 0, 0).Line(100, 0).Line(20, 0).Offset(),
             {{88, 0, 3}, {1, 100, 3}, {2, 100, -3, 100, 0}, {1, 20, -3}});
  // Closed, the slot starts and ends at its start point's sides.
  ExpectPath(Route(-3, 0, 0).Line(100, 0).Line(0, 0).Offset(),
             {{88, 0, 3}, {1, 100, 3}, {2, 100, -3, 100, 0}, {1, 0, -3}});
}

// Joins that find no crossing with an arc's offset circle, arcs that vanish
// before a corner or at a route's end, an arc drawn off its own circle: the
// arcs written still start and end on their circles, straight moves
// bridging the gaps.
TEST(OffsetRoutePath, ArcsStartAndEndOnTheirCirclesWhereJoinsMissThem) {
  const std::vector<Route> routes{
      // A lens thinner than the tool: the line's offset misses the arc's.
      Route(-3, 4, 0).Line(0, 0).Arc(3, 4, 0, 2, 3.048),
      // The second arc's offset circle lies inside the first one's.
      Route(-3, 0, 0).Arc(2, 4, 0, 2, 0).Arc(3, 7.5, 3.5, 4, 3.5),
      // A half circle smaller than the tool, then a turn back.
      Route(-3, 0, 0).Line(10, 0).Arc(3, 10, 2, 10, 1).Line(0, 2),
      // An arc smaller than the tool ends the route after an arc.
      Route(-3, 0, 0).Arc(2, 4, 0, 2, 0).Arc(3, 4, 2, 4, 1),
      // An arc drawn with its end 0.01 off its circle, cut from inside.
      Route(-3, 0, 0).Arc(3, 8.01, 0, 4, 0).Line(8.01, 10),
  };
  for (std::size_t i = 0; i < routes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "route " << i);
    const std::vector<RouteLine> path = routes[i].Offset();
    ASSERT_FALSE(path.empty());
    ExpectArcsOnTheirCircles(path);
    // Arcs smaller than the tool are never written.
    for (const RouteLine& line : path) {
      if (line.Code == 2 || line.Code == 3) {
        EXPECT_GT(PointDistance({line.X, line.Y}, {line.CentreX, line.CentreY}), 0.1);
      }
    }
  }
}

struct UncuttableCase {
  const char* name;
  Route route;
  UncuttableRoute::Kind what;
  PointXY at;
};
class Uncuttable : public ::testing::TestWithParam<UncuttableCase> {};
TEST_P(Uncuttable, RouteIsRefusedAtItsPlace) {
  const UncuttableRoute uncuttable = GetParam().route.Uncuttable();
  EXPECT_EQ(uncuttable.What, GetParam().what);
  EXPECT_EQ(uncuttable.At, GetParam().at);
}
INSTANTIATE_TEST_SUITE_P(
    Routes, Uncuttable,
    ::testing::Values(
        // Out 10 and back at six degrees: the offset lines meet 28 mm away.
        UncuttableCase{"NarrowInsideCorner",
                       Route(-3, 0, 0).Line(10, 0).Line(0.055, 1.045),
                       UncuttableRoute::Kind::InsideCorner,
                       {10, 0}},
        // Closed: the corner where the route closes counts too.
        UncuttableCase{"NarrowClosingCorner",
                       Route(-3, 10, 0).Line(0.055, 1.045).Line(-20, -20).Line(0, 0).Line(10, 0),
                       UncuttableRoute::Kind::InsideCorner,
                       {10, 0}},
        // A 270-degree hole of radius 2 for a tool of radius 3.
        UncuttableCase{"HoleSmallerThanTheTool",
                       Route(-3, 2, 0).Arc(3, 0, -2, 0, 0),
                       UncuttableRoute::Kind::Arc,
                       {0, 0}},
        // An offset radius under half a unit of the last decimal: I and J
        // would both be written 0.
        UncuttableCase{"HoleBarelyLargerThanTheTool",
                       Route(-3, 3.0004, 0).Arc(3, 0, -3.0004, 0, 0),
                       UncuttableRoute::Kind::Arc,
                       {0, 0}},
        // Two arcs, both smaller: the first one's centre is named.
        UncuttableCase{"EveryArcSmallerThanTheTool",
                       Route(-3, 2, 0).Arc(3, -2, 0, 0, 0).Arc(3, 2, 0, 0, 0),
                       UncuttableRoute::Kind::Arc,
                       {0, 0}},
        // With the same corner reached by longer legs, or with a smaller hole
        // cut from outside, the route is cut.
        UncuttableCase{"LongLegs",
                       Route(-3, 0, 0).Line(100, 0).Line(0.55, 10.45),
                       UncuttableRoute::Kind::None,
                       {0, 0}},
        UncuttableCase{"HoleCutFromOutside",
                       Route(3, 2, 0).Arc(3, 0, -2, 0, 0),
                       UncuttableRoute::Kind::None,
                       {0, 0}}),
    [](const ::testing::TestParamInfo<UncuttableCase>& param) { return param.param.name; });

// The angles one route met are known to the next: every route is offset
// exactly as it is on its own, bit for bit.
TEST(OffsetRoutePath, AnglesKnownFromEarlierRoutesChangeNoBit) {
  RecordingHost host;
  KnownAngles shared;
  for (const double offset : {-3.0, 3.0, 0.0}) {
    for (const Route& ccw : ConvexRoutes(offset)) {
      for (const Route& route : {ccw, ccw.Reversed()}) {
        const std::vector<RouteLine> alone = route.Offset();
        const std::vector<RouteLine> after = route.Offset(host, shared);
        ASSERT_EQ(after.size(), alone.size()) << Describe(alone);
        for (std::size_t i = 0; i < alone.size(); ++i) {
          EXPECT_EQ(after[i].Code, alone[i].Code);
          EXPECT_EQ(after[i].X, alone[i].X);
          EXPECT_EQ(after[i].Y, alone[i].Y);
          EXPECT_EQ(after[i].CentreX, alone[i].CentreX);
          EXPECT_EQ(after[i].CentreY, alone[i].CentreY);
        }
      }
    }
  }
}

// Known values are the values themselves, bit for bit, asked for again or
// in between others (the table holds far fewer values than asked here).
TEST(KnownAngles, GiveTheFunctionsOwnValues) {
  KnownAngles angles;
  for (int round = 0; round < 2; ++round) {
    for (int i = -10000; i <= 10000; ++i) {
      const double x = i / 9999.0;
      ASSERT_EQ(angles.ArcCos(x), ArcCosRadians(x)) << x;
      ASSERT_EQ(angles.ArcSin(x), ArcSinRadians(x)) << x;
      ASSERT_EQ(SinCos(7 * x).Sin, std::sin(7 * x)) << x;
      ASSERT_EQ(SinCos(7 * x).Cos, std::cos(7 * x)) << x;
    }
  }
}

}  // namespace
}  // namespace varnolith
