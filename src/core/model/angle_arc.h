// Plane geometry shared by route chaining, leads, route output and the
// motion lines: directions and angles, distances, and the centre of an arc
// given by its two end points and a signed radius.
//
// Two angle systems must not be mixed: degrees in single precision on the
// path-table side, directions of travel in [0, 360); radians in double
// precision (results stored single) on the output side, in [0, 2·Pi).
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "core/context/job_host.h"

namespace varnolith {

inline constexpr double Pi = std::numbers::pi;  // 4·atan(1)
// Held in single precision: every conversion between degrees and radians
// multiplies or divides by it and so carries its rounding (about 1e-7).
inline constexpr float RadPerDeg = static_cast<float>(Pi / 180.0);

struct PointXY {
  double X = 0, Y = 0;
  bool operator==(const PointXY&) const = default;
};

struct ArcGeometry {
  float StartAngle = 0;  // radians about the centre, counter-clockwise from +X
  float EndAngle = 0;
  PointXY Centre;
  bool operator==(const ArcGeometry&) const = default;
};

// Direction in degrees of (b2 - b1, a2 - a1): with the Y coordinates as a and
// the X coordinates as b, counter-clockwise from +X; with them swapped,
// clockwise from +Y. A zero vector gives 0.
float VectorAngle(float a1, float a2, float b1, float b2);
// One step towards [0, 360): adds or subtracts 360 once; writes back and returns.
float NormalizeAngle(float& angle);
// Smallest of |a - b|, 360 - a + b and 360 - b + a, in degrees.
float AngleGap(float a, float b);
// Arc cosine in degrees; 1 and above give 0, -1 and below give 180.
double ArcCosDegrees(double x);
// Arc cosine in radians, 0 to Pi; the argument is clamped at ±1.
double ArcCosRadians(double x);
// Arc sine in radians; beyond ±1 the result is x · Pi / 2.
double ArcSinRadians(double x);
struct SineCosine {
  double Sin = 0, Cos = 0;
};
// std::sin and std::cos of an angle in radians, the same bits. Each angle is
// worked out once per thread: a drawing's arcs and leads turn through a few
// angles over and over.
SineCosine SinCos(double radians);
// Inline: the nearest-point searches measure millions of distances.
inline double PointDistance(PointXY p, PointXY q) {
  return std::sqrt((p.X - q.X) * (p.X - q.X) + (p.Y - q.Y) * (p.Y - q.Y));
}
// The distance rounded to three decimals through the pattern "######.000".
double RoundedDistance(PointXY p, PointXY q);
inline PointXY MakePoint(double x, double y) { return {x, y}; }
// +1 for zero and above, -1 below.
std::int16_t SideSign(double value);
template <typename Number>
Number Larger(Number a, Number b) {
  return a < b ? b : a;
}

// The text of the message box shown, one box per arc, when an arc's chord is
// longer than its diameter; the arc is then centred on its chord.
inline constexpr std::string_view ChordTooLongMessage =
    "Error: Distance between starting point and end point of arc\r\n"
    "is larger than 2 times the radius of the arc";

// Centre of the arc from `start` to `end` with a signed radius: a positive
// radius gives the arc of at most 180 degrees for the direction. The chord
// test is made in single precision.
PointXY ArcCentre(PointXY start, PointXY end, float radius, bool clockwise, JobHost& host);
// The same from the chord rounded to three decimals, with the direction
// number +1 (clockwise, "G2") or -1 (counter-clockwise, "G3"), and the angles
// of both end points about the centre.
ArcGeometry ArcCentreAndAngles(PointXY start, PointXY end, double radius, int direction,
                               JobHost& host);
// Angles of both end points about a given centre, measured with |radius|;
// a radius of 0 gives angles of 0. `arcCos` gives ArcCosRadians' values (a
// table of those met, where many arcs are measured).
template <typename ArcCos>
ArcGeometry ArcAngles(PointXY start, PointXY end, PointXY centre, double radius, ArcCos&& arcCos) {
  if (radius == 0) return {0, 0, centre};
  const double absRadius = std::fabs(radius);
  // Counter-clockwise from +X.
  auto angleAbout = [&](PointXY p) {
    const double a = arcCos((p.X - centre.X) / absRadius);
    return static_cast<float>(p.Y >= centre.Y ? a : 2 * Pi - a);
  };
  return {angleAbout(start), angleAbout(end), centre};
}
inline ArcGeometry ArcAngles(PointXY start, PointXY end, PointXY centre, double radius) {
  return ArcAngles(start, end, centre, radius, ArcCosRadians);
}

}  // namespace varnolith
