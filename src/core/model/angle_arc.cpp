#include "core/model/angle_arc.h"

#include <algorithm>
#include <cmath>

#include "core/base/number_text.h"
#include "core/base/number_texts.h"

namespace varnolith {
namespace {

double Sign(double value) { return value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0); }

// Bearing of the chord from p to q, from +Y towards +X, with `length` as the
// divisor. A zero chord has no bearing; 0 is taken, so the centre still lies
// a radius away from the points.
double ChordBearing(PointXY p, PointXY q, double length) {
  if (length == 0) return 0;
  const double c = ArcCosRadians((q.Y - p.Y) / length);
  return (q.X - p.X) / length >= 0 ? c : 2 * Pi - c;
}

PointXY CentreFromChord(PointXY p, PointXY q, double h, double offsetAngle) {
  const SineCosine turn = SinCos(offsetAngle);
  return {(p.X + q.X) / 2 + h * turn.Sin, (p.Y + q.Y) / 2 + h * turn.Cos};
}

struct SineCosineOf {
  SineCosine operator()(double radians) const { return {std::sin(radians), std::cos(radians)}; }
};

}  // namespace

SineCosine SinCos(double radians) {
  thread_local NumberTexts<double, SineCosineOf> known{SineCosineOf{}};
  return known.Of(radians);
}

float VectorAngle(float a1, float a2, float b1, float b2) {
  const float u = a2 - a1;
  const float v = b2 - b1;
  const float t =
      u * v == 0 ? 0.0f : static_cast<float>(std::atan(static_cast<double>(u / v)) / RadPerDeg);
  if (u > 0 && v > 0) return t;
  if (u == 0 && v >= 0) return 0;
  if (u == 0 && v < 0) return 180;
  if (u > 0 && v < 0) return t + 180;
  if (u < 0 && v < 0) return t + 180;
  if (u < 0 && v > 0) return t + 360;
  if (u < 0 && v == 0) return 270;
  if (u > 0 && v == 0) return 90;
  return 0;  // not a number
}

float NormalizeAngle(float& angle) {
  if (angle >= 360) {
    angle -= 360;
  } else if (angle < 0) {
    angle += 360;
  }
  return angle;
}

float AngleGap(float a, float b) {
  const float c = std::fabs(a - b);
  const float d = 360 - a + b;
  const float e = 360 - b + a;
  return std::min({c, d, e});
}

double ArcCosDegrees(double x) {
  if (x >= 1) return 0;
  if (x <= -1) return 180;
  return (1.5707963267949 - std::atan(x / std::sqrt(1 - x * x))) / RadPerDeg;
}

double ArcCosRadians(double x) {
  if (x >= 1) return 0;
  if (x <= -1) return 4 * std::atan(1.0);
  return 2 * std::atan(1.0) + std::atan(-x / std::sqrt(1 - x * x));
}

double ArcSinRadians(double x) {
  if (std::fabs(x) >= 1) return x * 2 * std::atan(1.0);
  return std::atan(x / std::sqrt(1 - x * x));
}

double RoundedDistance(PointXY p, PointXY q) { return RoundedDecimals(PointDistance(p, q), 3); }

std::int16_t SideSign(double value) { return value >= 0 ? 1 : -1; }

PointXY ArcCentre(PointXY start, PointXY end, float radius, bool clockwise, JobHost& host) {
  const double e = PointDistance(start, end);
  double h = 0;
  if (static_cast<float>(e) > 2 * std::fabs(radius)) {
    host.ShowMessage(ChordTooLongMessage);
  } else {
    // A chord equal to the diameter up to rounding is a half circle.
    const double r = radius;
    h = std::sqrt(std::max(0.0, r * r - e * e / 4));
  }
  const double s = clockwise ? 1.0 : -1.0;
  const double offsetAngle = ChordBearing(start, end, e) + s * Sign(radius) * Pi / 2;
  return CentreFromChord(start, end, h, offsetAngle);
}

ArcGeometry ArcCentreAndAngles(PointXY start, PointXY end, double radius, int direction,
                               JobHost& host) {
  const double d = RoundedDistance(start, end);
  double h = 0;
  if (d > 2 * std::fabs(radius)) {
    host.ShowMessage(ChordTooLongMessage);
  } else {
    h = std::sqrt(std::max(0.0, radius * radius - d * d / 4));
  }
  // A chord that rounds to zero still has its own bearing.
  const double divisor = d != 0 ? d : PointDistance(start, end);
  const double offsetAngle = Sign(radius) * direction * Pi / 2 + ChordBearing(start, end, divisor);
  return ArcAngles(start, end, CentreFromChord(start, end, h, offsetAngle), radius);
}

}  // namespace varnolith
