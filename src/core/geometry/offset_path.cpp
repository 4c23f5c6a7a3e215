#include "core/geometry/offset_path.h"

#include <cmath>
#include <optional>

#include "core/base/number_text.h"
#include "core/model/angle_arc.h"

namespace varnolith {
namespace {

// Directions are radians counter-clockwise from +Y: unit vector (-sin, cos).
// Bearings of points about a centre are measured from +Y towards +X:
// unit vector (sin, cos).

double Sign(double value) { return value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0); }

// A move of the route with the geometry its offset entity needs.
struct Move {
  int code = 1;  // 1 straight, 2 clockwise, 3 counter-clockwise
  PointXY a, b;  // start and end
  double startDirection = 0, endDirection = 0;
  PointXY centre;           // arcs
  int k = 0;                // arcs: +1 clockwise, -1 counter-clockwise
  double offsetRadius = 0;  // arcs: radius of the offset circle; 0 or less: none
};

// With the exact length: a length rounded to three decimals would tilt a
// short move that runs nearly along an axis by degrees (0.9996 read as 1.000
// turns a vertical move by 1.6 degrees).
double StraightDirection(PointXY a, PointXY b, KnownAngles& angles) {
  const double d = PointDistance(a, b);
  const double c = angles.ArcCos((b.Y - a.Y) / d);
  return (b.X - a.X) / d < 0 ? c : 2 * Pi - c;
}

// Fills `m` in place: a Move handed back by value went through the stack
// piece by piece, and reading it back stalled on every route.
void DescribeMove(const SegmentRecord& segment, PointXY a, double o, JobHost& host,
                  KnownAngles& angles, Move& m) {
  m.code = segment.Code == 2 || segment.Code == 3 ? segment.Code : 1;
  m.a = a;
  m.b = {segment.X, segment.Y};
  if (m.code == 1) {
    m.startDirection = m.endDirection = StraightDirection(m.a, m.b, angles);
    return;
  }
  m.k = m.code == 2 ? 1 : -1;
  // An offset that would turn the arc inside out collapses it to a point.
  double radius = segment.Radius;
  if (m.k * o > std::fabs(radius)) radius = Sign(radius) * std::fabs(o);
  const bool centreGiven =
      !(segment.CentreX == RadiusOnlyCentre && segment.CentreY == RadiusOnlyCentre);
  // A given centre keeps the arc's own angles: they are measured with the
  // radius the arc has about that centre. Each way fills the move itself:
  // one value taken from either way went through the stack and stalled.
  const double turn = m.code == 2 ? Pi : 0;
  if (centreGiven) {
    m.centre.X = segment.CentreX;
    m.centre.Y = segment.CentreY;
    const ArcGeometry arc = ArcAngles(m.a, m.b, m.centre, segment.Radius,
                                      [&angles](double x) { return angles.ArcCos(x); });
    m.startDirection = arc.StartAngle + turn;
    m.endDirection = arc.EndAngle + turn;
  } else {
    const ArcGeometry arc = ArcCentreAndAngles(m.a, m.b, radius, m.k, host);
    m.centre = arc.Centre;
    m.startDirection = arc.StartAngle + turn;
    m.endDirection = arc.EndAngle + turn;
  }
  m.offsetRadius = std::fabs(radius) - m.k * o;
}

// The previous move as the joins see it.
struct Previous {
  int code = 1;
  double direction = 0;  // its end direction
  PointXY centre;
  int k = 0;
  double offsetRadius = 0;
};

class RouteOffsetter {
 public:
  RouteOffsetter(double o, std::vector<RouteLine>& path, KnownAngles& angles)
      : o_(o), absO_(std::fabs(o)), sigma_(SideSign(o)), path_(path), angles_(angles) {}

  // N(q, direction): |o| to the left of the direction for o < 0, right for o > 0.
  PointXY Shifted(PointXY q, double direction) {
    const PointXY n = Normal(direction);
    return {q.X + absO_ * n.X, q.Y + absO_ * n.Y};
  }
  // The unit normal towards the offset side.
  PointXY Normal(double direction) {
    const SineCosine side = SinCos(direction + sigma_ * Pi / 2);
    return {side.Sin, -side.Cos};
  }

  void Start(PointXY at) {
    Put(88, at.X, at.Y, 0, 0);
    started_ = true;
  }
  bool Started() const { return started_; }

  // Written field by field in its place: a line handed over whole was built
  // on the stack and read back wider than it was written, which stalls.
  void Put(int code, double x, double y, double centreX, double centreY) {
    RouteLine& line = path_.emplace_back();
    line.Code = static_cast<std::int16_t>(code);
    line.X = x;
    line.Y = y;
    line.CentreX = centreX;
    line.CentreY = centreY;
  }

  // The previous offset entity up to `to`.
  void WritePrevious(const Previous& previous, PointXY to) {
    if (previous.code == 1) {
      Put(1, to.X, to.Y, 0, 0);
    } else {
      Put(previous.code, to.X, to.Y, previous.centre.X, previous.centre.Y);
    }
  }

  // Around the route's corner point from p to q; its end is taken from the
  // single-precision end angle.
  void CornerArc(PointXY p, PointXY q, PointXY corner) {
    const float endAngle =
        ArcAngles(p, q, corner, o_, [this](double x) { return angles_.ArcCos(x); }).EndAngle;
    Put(o_ > 0 ? 3 : 2, corner.X + absO_ * std::cos(endAngle),
        corner.Y + absO_ * std::sin(endAngle), corner.X, corner.Y);
  }

  // Two shifted lines of one corner point: the miter point, well conditioned
  // for small turns. Nothing for lines in opposite directions.
  std::optional<PointXY> MiterPoint(PointXY corner, double q, double r) {
    const PointXY n1 = Normal(q), n2 = Normal(r);
    const double denominator = 1 + n1.X * n2.X + n1.Y * n2.Y;
    if (denominator <= 1e-12) return std::nullopt;
    return PointXY{corner.X + absO_ * (n1.X + n2.X) / denominator,
                   corner.Y + absO_ * (n1.Y + n2.Y) / denominator};
  }

  // The line through p with direction q and the line through s with
  // direction r; nothing when they are parallel.
  std::optional<PointXY> LineIntersection(PointXY p, double q, PointXY s, double r) {
    const SineCosine tq = SinCos(q), tr = SinCos(r);
    const PointXY u1{-tq.Sin, tq.Cos}, u2{-tr.Sin, tr.Cos};
    const double cross = u1.X * u2.Y - u1.Y * u2.X;
    if (std::fabs(cross) <= 1e-12) return std::nullopt;
    const double t = ((s.X - p.X) * u2.Y - (s.Y - p.Y) * u2.X) / cross;
    return PointXY{p.X + t * u1.X, p.Y + t * u1.Y};
  }

  // The previous offset line (through p, direction q) meets the current
  // offset circle.
  PointXY LineThenCircle(PointXY p, double q, const Move& arc) {
    const SineCosine tq = SinCos(q);
    const PointXY u{-tq.Sin, tq.Cos};
    const PointXY pc{p.X - arc.centre.X, p.Y - arc.centre.Y};
    const double along = pc.X * u.X + pc.Y * u.Y;
    const double h = std::sqrt(std::max(0.0, pc.X * pc.X + pc.Y * pc.Y - along * along));
    const double beta = angles_.ArcCos(h / arc.offsetRadius);
    const double s = Sign(-pc.X * tq.Cos - pc.Y * tq.Sin);
    const double phi = s * (arc.k * sigma_ * beta - Pi / 2) - q;
    return Bearing(arc.centre, arc.offsetRadius, phi);
  }

  // The current offset line (through q, direction r) leaves the previous
  // offset circle; the foot of the perpendicular when it misses it.
  PointXY CircleThenLine(const Previous& arc, PointXY q, double r) {
    const SineCosine tr = SinCos(r), complement = SinCos(Pi / 2 - r);
    const PointXY v{-tr.Sin, tr.Cos};
    const PointXY qc{q.X - arc.centre.X, q.Y - arc.centre.Y};
    const double along = qc.X * v.X + qc.Y * v.Y;
    const double g = std::sqrt(std::max(0.0, qc.X * qc.X + qc.Y * qc.Y - along * along));
    const double s = Sign(-qc.X * complement.Sin - qc.Y * complement.Cos);
    if (g >= arc.offsetRadius) return Bearing(arc.centre, g, -r - s * Pi / 2);
    const double beta = angles_.ArcCos(g / arc.offsetRadius);
    return Bearing(arc.centre, arc.offsetRadius, -r - s * (arc.k * sigma_ * beta + Pi / 2));
  }

  // The two offset circles meet; p (on the previous circle) picks the
  // intersection on its side of the centre line.
  PointXY CircleThenCircle(const Previous& first, const Move& second, PointXY p, PointXY q) {
    const double r1 = first.offsetRadius, r2 = second.offsetRadius;
    const PointXY c1 = first.centre, c2 = second.centre;
    // Centres that coincide to three decimals: one circle, nothing to meet.
    // A distance of 0.001 or more cannot round to 0.
    const double d = PointDistance(c1, c2);
    if (d < 0.001 && RoundedDecimals(d, 3) == 0) return q;
    const double c = angles_.ArcCos((c2.Y - c1.Y) / d);
    double q0 = c2.X > c1.X ? c : 2 * Pi - c;
    const double foot = (r1 * r1 + d * d - r2 * r2) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - foot * foot));
    const double e1 = angles_.ArcSin(h / r1), e2 = angles_.ArcSin(h / r2);
    const double cos1 = SinCos(e1).Cos, cos2 = SinCos(e2).Cos;
    if (r1 * cos1 + r2 * cos2 - d > 1e-5 && r2 * cos2 > r1 * cos1) q0 += Pi;
    const SineCosine across = SinCos(q0 + Pi / 2);
    const PointXY w{across.Sin, across.Cos};
    const double side = (p.X - c1.X) * w.X + (p.Y - c1.Y) * w.Y;
    const double t = std::fabs(side) < 1e-5 ? SideSign(o_) : Sign(side);
    return Bearing(c1, r1, q0 + t * e1);
  }

 private:
  PointXY Bearing(PointXY centre, double radius, double bearing) {
    const SineCosine t = SinCos(bearing);
    return {centre.X + radius * t.Sin, centre.Y + radius * t.Cos};
  }

  double o_, absO_;
  int sigma_;
  std::vector<RouteLine>& path_;
  KnownAngles& angles_;
  bool started_ = false;
};

}  // namespace

int KnownAngles::TurnSide(double wholeDegrees) {
  auto side = [wholeDegrees] {
    const double c = RoundedDecimals(std::sin(wholeDegrees * RadPerDeg), 3);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  if (!(std::fabs(wholeDegrees) <= kMostDegrees)) return side();
  std::int8_t& known = sides_[static_cast<std::size_t>(wholeDegrees + kMostDegrees)];
  if (known == kUnknown) known = static_cast<std::int8_t>(side());
  return known;
}

bool CornerTest(double o, double q, double r, int previousCode, int currentCode,
                KnownAngles& angles) {
  const int m = Larger(previousCode, currentCode);
  const double b = Sign(o * (m - 2.5));
  const double turn = q - r;
  if (std::fabs(q) >= 2 * Pi) q -= Sign(q) * 2 * Pi;
  if (std::fabs(r) >= 2 * Pi) r -= Sign(r) * 2 * Pi;
  // The turn in whole degrees, so that turns under half a degree are straight.
  // Its sine is rounded to three decimals and signed by the offset side; the
  // rounding is the same either side of zero, so only its sign matters.
  const double c = Sign(o) * angles.TurnSide(RoundHalfEven((q - r) / RadPerDeg));
  if (!(b < 0) && !(c < 0)) return false;  // neither test can hold: no cosine needed
  const double c1 = SinCos(turn).Cos;
  const double c2 = q - r == turn ? c1 : SinCos(q - r).Cos;
  return (c1 < -0.99 && b < 0) || (c < 0 && c2 >= -0.99);
}

void OffsetRoutePath(std::span<const SegmentRecord> segments, JobHost& host,
                     std::vector<RouteLine>& path, KnownAngles& angles) {
  if (segments.size() < 2) return;
  const double o = segments[0].Offset;
  const PointXY routeStart{segments[0].X, segments[0].Y};

  // Each move is described once, so an arc shows its chord message once.
  // A straight move that repeats its start point has no direction: left out.
  std::vector<Move> moves;
  moves.reserve(segments.size() - 1);
  PointXY from = routeStart;
  for (const SegmentRecord& segment : segments.subspan(1)) {
    const PointXY to{segment.X, segment.Y};
    if (segment.Code != 2 && segment.Code != 3 && to == from) continue;
    DescribeMove(segment, from, o, host, angles, moves.emplace_back());
    from = to;
  }
  if (moves.empty()) return;

  RouteOffsetter offsetter(o, path, angles);
  const Move& last = moves.back();
  // The last move comes before the first one of a closed route.
  Previous previous{last.code, last.endDirection, last.centre, last.k, last.offsetRadius};
  const bool closed = routeStart == last.b;
  const bool oneMove = moves.size() == 1;
  PointXY firstJoin = last.b;
  PointXY p;
  bool skip = false;  // the previous move vanished
  bool first = true;  // no move has been joined yet

  for (const Move& move : moves) {
    const PointXY a = move.a;
    if (!skip) p = offsetter.Shifted(a, previous.direction);
    const PointXY q = offsetter.Shifted(a, move.startDirection);
    const bool outside =
        CornerTest(o, previous.direction, move.startDirection, previous.code, move.code, angles);
    const bool lineBefore = previous.code == 1, lineNow = move.code == 1;
    bool vanished = false;

    // Joins at point j: the route starts there when closed, at q when open.
    auto join = [&](PointXY j) {
      if (first) {
        firstJoin = j;
        offsetter.Start(closed ? j : q);
      } else {
        offsetter.WritePrevious(previous, j);
      }
    };
    // Not joined: the previous entity ends at p and the current starts at q.
    auto startApart = [&] {
      firstJoin = p;
      offsetter.Start(q);
    };

    if (outside) {
      if (first) {
        startApart();
      } else {
        offsetter.WritePrevious(previous, p);
        offsetter.CornerArc(p, q, a);
      }
    } else if (lineBefore && lineNow) {
      std::optional<PointXY> j;
      if (previous.direction != move.startDirection) {
        j = o == 0 ? std::optional<PointXY>(a)
            : skip ? offsetter.LineIntersection(p, previous.direction, q, move.startDirection)
                   : offsetter.MiterPoint(a, previous.direction, move.startDirection);
      }
      if (j) {
        join(*j);
      } else if (first) {
        startApart();  // the lines continue one another
      }
    } else if (lineBefore) {
      if (move.offsetRadius > 0) {
        join(o == 0 ? a : offsetter.LineThenCircle(p, previous.direction, move));
      } else {
        vanished = true;
      }
    } else if (lineNow) {
      join(o == 0 ? a : offsetter.CircleThenLine(previous, q, move.startDirection));
    } else if (first && oneMove) {
      firstJoin = q;  // a single arc: no other move to meet
      offsetter.Start(q);
    } else if (previous.offsetRadius <= 0) {
      if (first) startApart();
    } else if (move.offsetRadius > 0) {
      join(o == 0 ? a : offsetter.CircleThenCircle(previous, move, p, q));
    } else {
      vanished = true;
    }

    skip = vanished;
    if (!vanished) {
      first = false;
      previous = {move.code, move.endDirection, move.centre, move.k, move.offsetRadius};
    }
  }

  // Every move vanished: the route still starts where its first move would.
  if (!offsetter.Started()) offsetter.Start(offsetter.Shifted(routeStart, moves[0].startDirection));
  const PointXY end = closed ? firstJoin : offsetter.Shifted(last.b, previous.direction);
  offsetter.WritePrevious(previous, end);
}

}  // namespace varnolith
