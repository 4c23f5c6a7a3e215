#include "core/geometry/offset_path.h"

#include <algorithm>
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

// cos(179 degrees): a turn whose cosine is at most this turns back within a
// degree of a full reversal.
const double kReversalCosine = -std::cos(Pi / 180);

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

// Describes one segment of the route as a move from `a`, into `m`.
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
  // radius the arc has about that centre.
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

// Distance from p to a move: to the nearest point of its segment, or of its
// arc between its ends.
double DistanceToMove(PointXY p, const Move& m) {
  if (m.code == 1) {
    const double dx = m.b.X - m.a.X, dy = m.b.Y - m.a.Y;
    const double t =
        std::clamp(((p.X - m.a.X) * dx + (p.Y - m.a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.X - m.a.X - t * dx, p.Y - m.a.Y - t * dy);
  }
  auto angle = [&m](PointXY q) { return std::atan2(q.Y - m.centre.Y, q.X - m.centre.X); };
  // Counter-clockwise from the first angle: [0, 2·Pi).
  auto sweep = [](double from, double to) {
    const double turn = std::fmod(to - from, 2 * Pi);
    return turn < 0 ? turn + 2 * Pi : turn;
  };
  const double start = angle(m.a), end = angle(m.b), at = angle(p);
  const bool whole = m.a == m.b;
  const bool within = whole || (m.k < 0 ? sweep(start, at) <= sweep(start, end)
                                        : sweep(at, start) <= sweep(end, start));
  if (within) return std::fabs(PointDistance(p, m.centre) - PointDistance(m.a, m.centre));
  return std::min(PointDistance(p, m.a), PointDistance(p, m.b));
}

class RouteOffsetter {
 public:
  RouteOffsetter(double o, double step, std::vector<RouteLine>& path, KnownAngles& angles)
      : o_(o),
        absO_(std::fabs(o)),
        sigma_(SideSign(o)),
        gap_(RoundingSteps * step),
        path_(path),
        routeStart_(path.size()),
        angles_(angles) {}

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

  void Start(PointXY at) { Put(88, at.X, at.Y, 0, 0); }
  bool Started() const { return path_.size() > routeStart_; }
  // Takes back what was written of the route.
  void Withdraw() { path_.resize(routeStart_); }

  void Put(int code, double x, double y, double centreX, double centreY) {
    RouteLine& line = path_.emplace_back();
    line.Code = static_cast<std::int16_t>(code);
    line.X = x;
    line.Y = y;
    line.CentreX = centreX;
    line.CentreY = centreY;
  }

  // The offset entity of a move up to `to`. An arc whose circle `to` misses
  // (a join that found no crossing, a move after it that vanished, the end
  // of a small arc drawn with rounded numbers) ends on its circle nearest
  // `to`, and a straight move goes on from there.
  void WriteUpTo(const Move& m, PointXY to) {
    if (m.code == 1) {
      Put(1, to.X, to.Y, 0, 0);
      return;
    }
    const double reach = PointDistance(to, m.centre);
    if (reach == 0 || !Off(reach, m.offsetRadius)) {
      Put(m.code, to.X, to.Y, m.centre.X, m.centre.Y);
      return;
    }
    const PointXY on = OnCircle(to, m.centre, m.offsetRadius, reach);
    // An arc that would end where it starts reads as a whole circle.
    if (PointDistance(on, LastPoint()) > gap_) Put(m.code, on.X, on.Y, m.centre.X, m.centre.Y);
    Put(1, to.X, to.Y, 0, 0);
  }

  // The arc of `m` starts at the join just written: a straight move takes
  // the tool onto its circle first where the join lies off it (two offset
  // circles that do not cross).
  void ReachCircle(const Move& m) {
    const PointXY from = LastPoint();
    const double reach = PointDistance(from, m.centre);
    if (reach == 0 || !Off(reach, m.offsetRadius)) return;
    const PointXY on = OnCircle(from, m.centre, m.offsetRadius, reach);
    Put(1, on.X, on.Y, 0, 0);
  }

  // Around the route's corner point from p to q; its end is taken from the
  // single-precision end angle. It starts where the offset of the move
  // before the corner ends there, `direction` being that move's end
  // direction: where p is elsewhere (a vanished arc lies between), a
  // straight move comes first.
  void CornerArc(PointXY p, PointXY q, PointXY corner, double direction) {
    const PointXY start = Shifted(corner, direction);
    if (!(p == start) && Off(PointDistance(p, corner), absO_)) Put(1, start.X, start.Y, 0, 0);
    const float endAngle =
        ArcAngles(start, q, corner, o_, [this](double x) { return angles_.ArcCos(x); }).EndAngle;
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
  PointXY CircleThenLine(const Move& arc, PointXY q, double r) {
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
  PointXY CircleThenCircle(const Move& first, const Move& second, PointXY p, PointXY q) {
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

  // Whether the tool reaches a join of two moves: it lies within the tool's
  // diameter of one of them. Beyond both, the corner is narrower than the
  // tool and the offset lines meet far outside it.
  bool Reaches(PointXY join, const Move& before, const Move& after) const {
    const double diameter = 2 * absO_ + gap_;
    return DistanceToMove(join, before) <= diameter || DistanceToMove(join, after) <= diameter;
  }

 private:
  PointXY Bearing(PointXY centre, double radius, double bearing) {
    const SineCosine t = SinCos(bearing);
    return {centre.X + radius * t.Sin, centre.Y + radius * t.Cos};
  }
  PointXY LastPoint() const { return {path_.back().X, path_.back().Y}; }
  // A point at `reach` from a centre lies off the circle of that radius.
  bool Off(double reach, double radius) const { return std::fabs(reach - radius) > gap_; }
  static PointXY OnCircle(PointXY p, PointXY centre, double radius, double reach) {
    return {centre.X + (p.X - centre.X) * radius / reach,
            centre.Y + (p.Y - centre.Y) * radius / reach};
  }

  double o_, absO_;
  int sigma_;
  // Joins of lines and circles the drawing meant to touch, and the ends of
  // its arcs, miss by this much or less after its numbers were rounded.
  double gap_;
  std::vector<RouteLine>& path_;
  std::size_t routeStart_;  // the route's first line in path_
  KnownAngles& angles_;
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
  const double wholeDegrees = RoundHalfEven((q - r) / RadPerDeg);
  const double c = Sign(o) * angles.TurnSide(wholeDegrees);
  // A turn back within a degree of a reversal (a slot drawn out and back,
  // with or without drafting noise): the offset lines meet nowhere near the
  // turning point, so the tool goes round it. Whole degrees within two of a
  // reversal hold every such turn.
  const bool nearReversal = o != 0 && std::fabs(std::remainder(wholeDegrees, 360.0)) >= 178;
  if (!nearReversal && !(b < 0) && !(c < 0)) return false;  // no test can hold: no cosine needed
  const double c1 = SinCos(turn).Cos;
  if (nearReversal && c1 <= kReversalCosine) return true;
  const double c2 = q - r == turn ? c1 : SinCos(q - r).Cos;
  return (c1 < -0.99 && b < 0) || (c < 0 && c2 >= -0.99);
}

UncuttableRoute OffsetRoutePath(std::span<const SegmentRecord> segments, double step, JobHost& host,
                                std::vector<RouteLine>& path, KnownAngles& angles) {
  if (segments.size() < 2) return {};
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
  if (moves.empty()) return {};

  RouteOffsetter offsetter(o, step, path, angles);
  const Move& last = moves.back();
  // The last move comes before the first one of a closed route.
  const Move* previous = &last;
  const bool closed = routeStart == last.b;
  const bool oneMove = moves.size() == 1;
  PointXY firstJoin = last.b;
  PointXY p;
  bool skip = false;  // the previous move vanished
  bool first = true;  // no move has been joined yet

  for (const Move& move : moves) {
    const PointXY a = move.a;
    const bool afterVanished = skip;
    if (!afterVanished) p = offsetter.Shifted(a, previous->endDirection);
    // An arc the offset shrinks to a point, below what the program's
    // numbers show, or turns inside out is never cut; the move after it
    // joins the one before it.
    skip = move.code != 1 && (move.offsetRadius <= 0 || (o != 0 && move.offsetRadius < step / 2));
    if (skip) continue;
    const PointXY q = offsetter.Shifted(a, move.startDirection);
    const double before = previous->endDirection;
    const bool outside =
        CornerTest(o, before, move.startDirection, previous->code, move.code, angles);
    const bool lineBefore = previous->code == 1, lineNow = move.code == 1;

    // Not joined: the previous entity ends at p and the current starts at q.
    auto startApart = [&] {
      firstJoin = p;
      offsetter.Start(q);
    };

    std::optional<PointXY> j;  // where the two offset entities join
    if (outside) {
      if (first) {
        startApart();
      } else {
        offsetter.WriteUpTo(*previous, p);
        offsetter.CornerArc(p, q, a, before);
      }
    } else if (lineBefore && lineNow) {
      if (before != move.startDirection) {
        j = o == 0          ? std::optional<PointXY>(a)
            : afterVanished ? offsetter.LineIntersection(p, before, q, move.startDirection)
                            : offsetter.MiterPoint(a, before, move.startDirection);
      }
      if (!j && first) startApart();  // the lines continue one another
    } else if (lineBefore) {
      j = o == 0 ? a : offsetter.LineThenCircle(p, before, move);
    } else if (lineNow) {
      j = o == 0 ? a : offsetter.CircleThenLine(*previous, q, move.startDirection);
    } else if (first && oneMove) {
      firstJoin = q;  // a single arc: no other move to meet
      offsetter.Start(q);
    } else if (previous->offsetRadius <= 0) {
      startApart();  // the route's last arc vanished: nothing to meet at its start
    } else {
      j = o == 0 ? a : offsetter.CircleThenCircle(*previous, move, p, q);
    }

    if (j) {
      // The first join of an open route meets no move: the route starts at q.
      const bool corner = !first || closed;
      if (corner && o != 0 && !offsetter.Reaches(*j, *previous, move)) {
        offsetter.Withdraw();
        return {UncuttableRoute::Kind::InsideCorner, a};
      }
      if (first) {
        firstJoin = *j;
        offsetter.Start(closed ? *j : q);
      } else {
        offsetter.WriteUpTo(*previous, *j);
      }
      if (corner && !lineNow) offsetter.ReachCircle(move);
    }
    first = false;
    previous = &move;
  }

  if (!offsetter.Started()) {
    // Every move vanished: all are arcs smaller than the tool.
    return {UncuttableRoute::Kind::Arc, moves.front().centre};
  }
  const PointXY end = closed ? firstJoin : offsetter.Shifted(last.b, previous->endDirection);
  offsetter.WriteUpTo(*previous, end);
  return {};
}

}  // namespace varnolith
