#include "core/model/angle_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_host.h"

namespace varnolith {
namespace {

// Single-precision angles stored from double-precision work.
constexpr double kAngleTolerance = 1e-6;
constexpr double kPointTolerance = 1e-9;

struct DirectionCase {
  float fromX, fromY, toX, toY;
  float degrees;
};
class DirectionOfTravel : public ::testing::TestWithParam<DirectionCase> {};
TEST_P(DirectionOfTravel, CounterClockwiseFromPlusX) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(VectorAngle(c.fromY, c.toY, c.fromX, c.toX), c.degrees);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionOfTravel,
    ::testing::Values(DirectionCase{0, 0, 0, 5, 90}, DirectionCase{0, 0, 5, 0, 0},
                      DirectionCase{0, 0, 0, -5, 270}, DirectionCase{0, 0, -5, 0, 180},
                      DirectionCase{1, 1, 4, 4, 45}, DirectionCase{0, 0, -2, -2, 225},
                      DirectionCase{0, 0, 2, -2, 315}, DirectionCase{0, 0, -2, 2, 135},
                      DirectionCase{3, 3, 3, 3, 0}));

TEST(VectorAngle, SwappedArgumentsGiveClockwiseFromPlusY) {
  EXPECT_EQ(VectorAngle(0, 5, 0, 0), 90);    // travel towards +X
  EXPECT_EQ(VectorAngle(0, 0, 0, -5), 180);  // towards -Y
  EXPECT_EQ(VectorAngle(0, -5, 0, 0), 270);  // towards -X
}

TEST(NormalizeAngle, OneStepWrittenBack) {
  for (const auto& [in, out] : {std::pair{-30.0f, 330.0f},
                                {360.0f, 0.0f},
                                {725.0f, 365.0f},
                                {-400.0f, -40.0f},
                                {359.5f, 359.5f}}) {
    float angle = in;
    EXPECT_EQ(NormalizeAngle(angle), out) << in;
    EXPECT_EQ(angle, out) << in;
  }
}

TEST(AngleGap, SmallestDifference) {
  EXPECT_EQ(AngleGap(0, 350), 10);
  EXPECT_EQ(AngleGap(350, 10), 20);
  EXPECT_EQ(AngleGap(90, 270), 180);
  EXPECT_EQ(AngleGap(30, 40), 10);
}

TEST(InverseTrigonometry, ClampedAtTheEnds) {
  EXPECT_EQ(ArcCosDegrees(1), 0);
  EXPECT_EQ(ArcCosDegrees(1.0000001), 0);
  EXPECT_EQ(ArcCosDegrees(-1), 180);
  EXPECT_EQ(ArcCosDegrees(-3), 180);
  // 90 up to the single-precision rounding of RadPerDeg.
  EXPECT_NEAR(ArcCosDegrees(0), 90, 1e-5);
  EXPECT_NE(ArcCosDegrees(0), 90.0);
  EXPECT_NEAR(ArcCosDegrees(0.5), 60, 1e-5);

  EXPECT_EQ(ArcCosRadians(1.0000000001), 0);
  EXPECT_EQ(ArcCosRadians(-1), Pi);
  EXPECT_NEAR(ArcCosRadians(0.5), Pi / 3, 1e-15);
  EXPECT_NEAR(ArcCosRadians(0), Pi / 2, 1e-15);

  EXPECT_EQ(ArcSinRadians(1), Pi / 2);
  EXPECT_EQ(ArcSinRadians(-1), -Pi / 2);
  EXPECT_NEAR(ArcSinRadians(0.5), Pi / 6, 1e-15);
}

TEST(Distances, RoundedToThreeDecimals) {
  EXPECT_EQ(RoundedDistance({0, 0}, {0.00049, 0}), 0);
  EXPECT_EQ(RoundedDistance({0, 0}, {1.2346, 0}), 1.235);
  EXPECT_EQ(RoundedDistance({1, 1}, {4, 5}), 5);
  EXPECT_EQ(RoundedDistance({0, 0}, {-0.0005, 0}), 0.001);
  EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {1.2346, 0}), 1.2346);
}

TEST(SmallHelpers, SignsAndLarger) {
  EXPECT_EQ(SideSign(0), 1);
  EXPECT_EQ(SideSign(2.5), 1);
  EXPECT_EQ(SideSign(-1e-300), -1);
  EXPECT_EQ(Larger(1, 3), 3);
  EXPECT_EQ(Larger(3, 1), 3);
  EXPECT_EQ(Larger(-2.5, -3.5), -2.5);
  EXPECT_EQ(MakePoint(1.5, -2), (PointXY{1.5, -2}));
  EXPECT_EQ(RadPerDeg, static_cast<float>(4 * std::atan(1.0) / 180));
}

struct CentreCase {
  PointXY start, end;
  float radius;
  bool clockwise;
  PointXY centre;
};
class ArcCentreOfChord : public ::testing::TestWithParam<CentreCase> {};
TEST_P(ArcCentreOfChord, PlacesTheCentre) {
  const CentreCase& c = GetParam();
  RecordingHost host;
  const PointXY centre = ArcCentre(c.start, c.end, c.radius, c.clockwise, host);
  EXPECT_NEAR(centre.X, c.centre.X, kPointTolerance);
  EXPECT_NEAR(centre.Y, c.centre.Y, kPointTolerance);
  EXPECT_TRUE(host.messages.empty());
}
INSTANTIATE_TEST_SUITE_P(Cases, ArcCentreOfChord,
                         ::testing::Values(CentreCase{{0, 1}, {1, 0}, 1, true, {0, 0}},
                                           CentreCase{{0, 1}, {1, 0}, -1, true, {1, 1}},
                                           CentreCase{{0, 1}, {1, 0}, 1, false, {1, 1}},
                                           CentreCase{{0, 1}, {1, 0}, -1, false, {0, 0}},
                                           // a clockwise half circle over +X: centre on the chord
                                           CentreCase{{0, 0}, {10, 0}, 5, true, {5, 0}},
                                           CentreCase{{10, 0}, {0, 0}, 5, false, {5, 0}}));

TEST(ArcCentre, ChordLongerThanDiameterShowsOneMessageAndTakesTheMidpoint) {
  RecordingHost host;
  const PointXY centre = ArcCentre({0, 0}, {3, 0}, 1, true, host);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Error: Distance between starting point and end point of arc\r\n"
            "is larger than 2 times the radius of the arc");
  EXPECT_EQ(centre, (PointXY{1.5, 0}));
}

TEST(ArcCentre, ChordTestIsInSinglePrecision) {
  RecordingHost host;
  // 2.00000001 is 2 in single precision: a half circle, no message.
  const PointXY centre = ArcCentre({0, 0}, {2.00000001, 0}, 1, true, host);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_NEAR(centre.X, 1, 1e-7);
  EXPECT_NEAR(centre.Y, 0, 1e-3);
  ArcCentre({0, 0}, {2.0001, 0}, 1, true, host);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(ArcCentre, ZeroChordKeepsTheRadius) {
  RecordingHost host;
  const PointXY centre = ArcCentre({2, 3}, {2, 3}, 4, true, host);
  EXPECT_NEAR(PointDistance(centre, {2, 3}), 4, kPointTolerance);
  EXPECT_TRUE(host.messages.empty());
}

// Every centre lies one radius from both ends, on the side the radius and
// direction ask for: a positive radius and a clockwise arc put it to the
// right of the chord seen from the start.
TEST(ArcCentre, CentreIsARadiusFromBothEndsOnTheAskedSide) {
  RecordingHost host;
  for (int i = 0; i < 36; ++i) {
    const double angle = i * 10.0 * Pi / 180;
    const PointXY start{3 + 2 * std::cos(angle), -1 + 2 * std::sin(angle)};
    const PointXY end{3 + 2 * std::cos(angle + 1.1), -1 + 2 * std::sin(angle + 1.1)};
    for (const float radius : {2.5f, -2.5f, 40.0f}) {
      for (const bool clockwise : {true, false}) {
        const PointXY c = ArcCentre(start, end, radius, clockwise, host);
        EXPECT_NEAR(PointDistance(c, start), std::fabs(radius), 1e-5);
        EXPECT_NEAR(PointDistance(c, end), std::fabs(radius), 1e-5);
        const double cross =
            (end.X - start.X) * (c.Y - start.Y) - (end.Y - start.Y) * (c.X - start.X);
        const bool right = cross < 0;
        EXPECT_EQ(right, (radius > 0) == clockwise) << i << " " << radius << " " << clockwise;
      }
    }
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST(ArcCentreAndAngles, HalfCircleCounterClockwise) {
  RecordingHost host;
  const ArcGeometry arc = ArcCentreAndAngles({1, 0}, {-1, 0}, 1, -1, host);
  EXPECT_NEAR(arc.Centre.X, 0, kPointTolerance);
  EXPECT_NEAR(arc.Centre.Y, 0, kPointTolerance);
  EXPECT_EQ(arc.StartAngle, 0.0f);
  EXPECT_EQ(arc.EndAngle, static_cast<float>(Pi));
  EXPECT_TRUE(host.messages.empty());
}

// Chords of exact three-decimal length, so the rounded chord is the chord.
TEST(ArcCentreAndAngles, MinorAndMajorArcsBothWays) {
  RecordingHost host;
  const ArcGeometry cw = ArcCentreAndAngles({-3, 4}, {3, 4}, 5, 1, host);
  EXPECT_NEAR(cw.Centre.X, 0, kPointTolerance);
  EXPECT_NEAR(cw.Centre.Y, 0, kPointTolerance);
  EXPECT_NEAR(cw.StartAngle, std::acos(-0.6), kAngleTolerance);
  EXPECT_NEAR(cw.EndAngle, std::acos(0.6), kAngleTolerance);
  // Counter-clockwise the long way round: the negative radius.
  const ArcGeometry ccw = ArcCentreAndAngles({3, 4}, {3, -4}, -5, -1, host);
  EXPECT_NEAR(ccw.Centre.X, 0, kPointTolerance);
  EXPECT_NEAR(ccw.Centre.Y, 0, kPointTolerance);
  EXPECT_NEAR(ccw.StartAngle, std::acos(0.6), kAngleTolerance);
  EXPECT_NEAR(ccw.EndAngle, 2 * Pi - std::acos(0.6), kAngleTolerance);
  const ArcGeometry minor = ArcCentreAndAngles({3, 4}, {3, -4}, 5, -1, host);
  EXPECT_NEAR(minor.Centre.X, 6, kPointTolerance);
  EXPECT_NEAR(minor.Centre.Y, 0, kPointTolerance);
  EXPECT_TRUE(host.messages.empty());
}

TEST(ArcCentreAndAngles, RoundedChordPassesTheDiameterTest) {
  RecordingHost host;
  // 2.0004 rounds to 2.000: treated as a half circle, no message.
  const ArcGeometry arc = ArcCentreAndAngles({0, 0}, {2.0004, 0}, 1, 1, host);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_NEAR(arc.Centre.X, 1.0002, kPointTolerance);
  EXPECT_NEAR(arc.Centre.Y, 0, kPointTolerance);
  ArcCentreAndAngles({0, 0}, {2.0006, 0}, 1, 1, host);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(ArcAngles, AboutAGivenCentre) {
  const ArcGeometry arc = ArcAngles({0, 2}, {-2, 0}, {0, 0}, -2);
  EXPECT_NEAR(arc.StartAngle, Pi / 2, kAngleTolerance);
  EXPECT_NEAR(arc.EndAngle, Pi, kAngleTolerance);
  EXPECT_EQ(arc.Centre, (PointXY{0, 0}));
  const ArcGeometry below = ArcAngles({0, -2}, {2, 0}, {0, 0}, 2);
  EXPECT_NEAR(below.StartAngle, 3 * Pi / 2, kAngleTolerance);
  EXPECT_EQ(below.EndAngle, 0.0f);
  EXPECT_EQ(ArcAngles({0, -2}, {2, 0}, {0, 0}, 0), (ArcGeometry{0, 0, {0, 0}}));
}

}  // namespace
}  // namespace varnolith
