#include "core/output/gouge_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "core/base/number_text.h"

namespace varnolith {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFar = std::numeric_limits<double>::infinity();

PointXY Minus(PointXY a, PointXY b) { return {a.X - b.X, a.Y - b.Y}; }
double Dot(PointXY a, PointXY b) { return a.X * b.X + a.Y * b.Y; }
double Cross(PointXY a, PointXY b) { return a.X * b.Y - a.Y * b.X; }
double Length(PointXY a) { return std::hypot(a.X, a.Y); }
PointXY LeftNormal(PointXY direction) { return {-direction.Y, direction.X}; }

struct Box {
  double minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
  void Add(PointXY p) {
    minX = std::min(minX, p.X);
    minY = std::min(minY, p.Y);
    maxX = std::max(maxX, p.X);
    maxY = std::max(maxY, p.Y);
  }
};

// A line or arc of a drawn route, with its neighbours along the route.
struct Element {
  bool arc = false;
  PointXY from, to, centre;
  double radius = 0;
  double start = 0;    // arcs: the angle of `from`
  double sweep = 0;    // arcs: signed, counter-clockwise above 0
  int route = 0;       // from 1
  double cutSide = 1;  // 1: the cut is meant on the left, the part on the right; -1 the other way
  int previous = -1, next = -1;
  Box box;

  PointXY At(double angle) const {
    return {centre.X + radius * std::cos(angle), centre.Y + radius * std::sin(angle)};
  }
  // The direction of travel at the start (0) or the end (1), of unit length.
  PointXY Tangent(int end) const {
    if (!arc) {
      const PointXY d = Minus(to, from);
      const double length = Length(d);
      return {d.X / length, d.Y / length};
    }
    const double angle = start + (end == 0 ? 0 : sweep);
    const double turn = sweep > 0 ? 1 : -1;
    return {-turn * std::sin(angle), turn * std::cos(angle)};
  }
};

// The nearest point of one element.
struct Nearest {
  double distance = kFar;
  int end = -1;      // 0 its start, 1 its end, -1 within it
  bool left = true;  // within it: the point lies on the element's left
  PointXY point;
};

Nearest NearestOn(const Element& e, PointXY p) {
  Nearest n;
  if (!e.arc) {
    const PointXY d = Minus(e.to, e.from);
    const double t = Dot(Minus(p, e.from), d) / Dot(d, d);
    if (t <= 0) {
      n.end = 0;
      n.point = e.from;
    } else if (t >= 1) {
      n.end = 1;
      n.point = e.to;
    } else {
      n.point = {e.from.X + t * d.X, e.from.Y + t * d.Y};
      n.left = Cross(d, Minus(p, e.from)) >= 0;
    }
    n.distance = Length(Minus(p, n.point));
    return n;
  }
  const PointXY fromCentre = Minus(p, e.centre);
  const double away = Length(fromCentre);
  const double angle = away > 0 ? std::atan2(fromCentre.Y, fromCentre.X) : e.start;
  double turned = std::fmod((e.sweep > 0 ? 1 : -1) * (angle - e.start), kTwoPi);
  if (turned < 0) turned += kTwoPi;
  if (turned <= std::fabs(e.sweep)) {
    n.point = e.At(angle);
    n.distance = std::fabs(away - e.radius);
    // The inside of a counter-clockwise arc is on its left.
    n.left = (away < e.radius) == (e.sweep > 0);
    return n;
  }
  const double toFrom = Length(Minus(p, e.from));
  const double toTo = Length(Minus(p, e.to));
  n.end = toFrom <= toTo ? 0 : 1;
  n.point = n.end == 0 ? e.from : e.to;
  n.distance = std::min(toFrom, toTo);
  return n;
}

// The elements of the drawn routes, with an index of squares over them.
class DrawnGeometry {
 public:
  DrawnGeometry(const DrawnRoutes& drawn, double tolerance) {
    Box all;
    std::size_t routeFirst = 0;
    for (const ProgramMove& move : drawn.Moves) {
      if (move.Kind == ProgramMoveKind::RouteStart) {
        CloseRoute(routeFirst, tolerance);
        routeFirst = elements_.size();
        routes_ = std::max(routes_, move.Route);
        continue;
      }
      Element e;
      e.from = move.From;
      e.to = move.To;
      e.route = move.Route;
      const auto index = static_cast<std::size_t>(move.Route - 1);
      if (index < drawn.CutOnRight.size() && drawn.CutOnRight[index]) e.cutSide = -1;
      e.box.Add(e.from);
      e.box.Add(e.to);
      if (move.Kind == ProgramMoveKind::Straight) {
        if (Length(Minus(e.to, e.from)) == 0) continue;
      } else {
        e.arc = true;
        e.centre = move.Centre;
        e.radius = ArcRadius(move);
        if (!(e.radius > 0)) continue;
        e.start = std::atan2(e.from.Y - e.centre.Y, e.from.X - e.centre.X);
        e.sweep = ArcSweep(move) * (move.Kind == ProgramMoveKind::Clockwise ? -1 : 1);
        for (int quarter = 0; quarter < 4; ++quarter) {
          const double axis = quarter * std::numbers::pi / 2;
          double turned = std::fmod((e.sweep > 0 ? 1 : -1) * (axis - e.start), kTwoPi);
          if (turned < 0) turned += kTwoPi;
          if (turned <= std::fabs(e.sweep)) e.box.Add(e.At(axis));
        }
      }
      if (elements_.size() > routeFirst) {
        e.previous = static_cast<int>(elements_.size()) - 1;
        elements_.back().next = static_cast<int>(elements_.size());
      }
      all.Add({e.box.minX, e.box.minY});
      all.Add({e.box.maxX, e.box.maxY});
      elements_.push_back(e);
    }
    CloseRoute(routeFirst, tolerance);
    BuildIndex(all);
  }

  int Routes() const { return routes_; }

  // The distance from `p` to route `route`, negative on its part side.
  // Only the route's elements within `reach` are looked at; kFar when none
  // lies that near. Where the route runs back along itself, each leg cuts
  // its own side: of the elements about as near as the nearest, the one
  // that puts `p` furthest on a cut side counts.
  double SignedDistance(PointXY p, int route, double reach, double nearAsNearest) {
    double nearest = kFar;
    Visit(p, reach, [&](int index) {
      const Element& e = elements_[static_cast<std::size_t>(index)];
      if (e.route != route) return;
      found_.emplace_back(index, NearestOn(e, p));
      nearest = std::min(nearest, found_.back().second.distance);
    });
    double best = kFar;
    if (nearest <= reach) {
      best = -kFar;
      for (const auto& [index, n] : found_) {
        if (n.distance <= nearest + nearAsNearest) best = std::max(best, Signed(p, index, n));
      }
    }
    found_.clear();
    return best;
  }

  // The distance from `p` to the route it lies nearest, negative on its
  // part side, with any route other than `route` whose line lies within
  // `reach` of `p` on its cut side, through `found`(route, signed distance).
  template <typename Found>
  void OtherRoutes(PointXY p, int route, double reach, Found found) {
    // The few routes near `p`, each with its nearest element.
    Visit(p, reach, [&](int index) {
      const Element& e = elements_[static_cast<std::size_t>(index)];
      if (e.route == route) return;
      const Nearest n = NearestOn(e, p);
      auto near = std::find_if(near_.begin(), near_.end(),
                               [&](const NearRoute& r) { return r.route == e.route; });
      if (near == near_.end()) {
        near_.push_back({e.route, index, n});
      } else if (n.distance < near->nearest.distance) {
        *near = {e.route, index, n};
      }
    });
    for (const NearRoute& near : near_) {
      if (near.nearest.distance < reach) {
        found(near.route, Signed(p, near.element, near.nearest));
      }
    }
    near_.clear();
  }

  // The side of an index square: a reach that starts there meets a few elements.
  double SquareSide() const { return square_; }

  // How far a reach must grow to be sure to meet every element.
  double Span() const { return span_; }

 private:
  // A route whose end meets its start goes round: its first and last
  // elements are neighbours.
  void CloseRoute(std::size_t first, double tolerance) {
    if (elements_.size() <= first) return;
    Element& head = elements_[first];
    Element& tail = elements_.back();
    if (Length(Minus(head.from, tail.to)) > tolerance) return;
    head.previous = static_cast<int>(elements_.size()) - 1;
    tail.next = static_cast<int>(first);
  }

  // The distance from `p` to its nearest point `n` on element `index`,
  // negative on the part side. Where that point is a vertex, the sum of the
  // normals of the two elements meeting there points to the left. An open
  // end has no part beyond it, nor does a turn back within some 6 degrees.
  double Signed(PointXY p, int index, const Nearest& n) const {
    const Element& e = elements_[static_cast<std::size_t>(index)];
    if (n.end < 0) return e.cutSide * (n.left ? n.distance : -n.distance);
    const int other = n.end == 0 ? e.previous : e.next;
    if (other < 0) return n.distance;
    const Element& o = elements_[static_cast<std::size_t>(other)];
    const Element& before = n.end == 0 ? o : e;
    const Element& after = n.end == 0 ? e : o;
    const PointXY a = LeftNormal(before.Tangent(1));
    const PointXY b = LeftNormal(after.Tangent(0));
    const PointXY normal{a.X + b.X, a.Y + b.Y};
    if (Length(normal) < 0.1) return n.distance;
    return e.cutSide * (Dot(Minus(p, n.point), normal) >= 0 ? n.distance : -n.distance);
  }

  void BuildIndex(const Box& all) {
    if (elements_.empty()) return;
    originX_ = all.minX;
    originY_ = all.minY;
    span_ = std::max({all.maxX - all.minX, all.maxY - all.minY, 1e-9});
    const auto side = static_cast<int>(
        std::clamp(std::ceil(std::sqrt(static_cast<double>(elements_.size()))), 1.0, 256.0));
    side_ = side;
    square_ = span_ / side;
    squares_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), {});
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      const Box& b = elements_[i].box;
      const int x0 = Column(b.minX - originX_), x1 = Column(b.maxX - originX_);
      const int y0 = Column(b.minY - originY_), y1 = Column(b.maxY - originY_);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) Square(x, y).push_back(static_cast<int>(i));
      }
    }
    seen_.assign(elements_.size(), 0);
  }

  int Column(double offset) const {
    return static_cast<int>(std::clamp(std::floor(offset / square_), 0.0, side_ - 1.0));
  }
  std::vector<int>& Square(int x, int y) {
    return squares_[static_cast<std::size_t>(y) * static_cast<std::size_t>(side_) +
                    static_cast<std::size_t>(x)];
  }

  // Each element whose box lies within `reach` of `p`, once.
  template <typename Visitor>
  void Visit(PointXY p, double reach, Visitor visit) {
    if (elements_.empty()) return;
    ++stamp_;
    const int x0 = Column(p.X - reach - originX_), x1 = Column(p.X + reach - originX_);
    const int y0 = Column(p.Y - reach - originY_), y1 = Column(p.Y + reach - originY_);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        for (const int index : Square(x, y)) {
          unsigned& seen = seen_[static_cast<std::size_t>(index)];
          if (seen == stamp_) continue;
          seen = stamp_;
          const Box& b = elements_[static_cast<std::size_t>(index)].box;
          if (p.X + reach < b.minX || p.X - reach > b.maxX || p.Y + reach < b.minY ||
              p.Y - reach > b.maxY) {
            continue;
          }
          visit(index);
        }
      }
    }
  }

  std::vector<Element> elements_;
  int routes_ = 0;
  double originX_ = 0, originY_ = 0, span_ = 1, square_ = 1;
  int side_ = 1;
  std::vector<std::vector<int>> squares_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
  std::vector<std::pair<int, Nearest>> found_;
  struct NearRoute {
    int route = 0;
    int element = 0;
    Nearest nearest;
  };
  std::vector<NearRoute> near_;
};

// The point of a move a share `t` of the way along it.
PointXY MovePoint(const ProgramMove& move, double t) {
  if (move.Kind == ProgramMoveKind::RouteStart) return move.To;
  if (move.Kind == ProgramMoveKind::Straight) {
    return {move.From.X + t * (move.To.X - move.From.X),
            move.From.Y + t * (move.To.Y - move.From.Y)};
  }
  const double start = std::atan2(move.From.Y - move.Centre.Y, move.From.X - move.Centre.X);
  const double angle =
      start + t * ArcSweep(move) * (move.Kind == ProgramMoveKind::Clockwise ? -1 : 1);
  const double r = ArcRadius(move);
  return {move.Centre.X + r * std::cos(angle), move.Centre.Y + r * std::sin(angle)};
}

double MoveLength(const ProgramMove& move) {
  if (move.Kind == ProgramMoveKind::RouteStart) return 0;
  if (move.Kind == ProgramMoveKind::Straight) return Length(Minus(move.To, move.From));
  return ArcRadius(move) * ArcSweep(move);
}

// The cut of one route of the program measured against the drawn routes.
class RouteCut {
 public:
  RouteCut(DrawnGeometry& geometry, int route, double radius, double tolerance)
      : geometry_(geometry), route_(route), radius_(radius), tolerance_(tolerance) {}

  // The distance from the tool's centre at `p` to the route's own drawn
  // line, negative on its part side.
  double OwnDistance(PointXY p) {
    for (double reach = std::max(2 * radius_, geometry_.SquareSide());; reach *= 4) {
      const double d = geometry_.SignedDistance(p, route_, reach, radius_ / 50 + tolerance_);
      if (d != kFar || reach > 4 * geometry_.Span() + 4 * Length(p)) return d;
    }
  }

  // How far the tool with its centre at `p` reaches into the part.
  double Depth(PointXY p) {
    double depth = radius_ - OwnDistance(p);
    geometry_.OtherRoutes(p, route_, radius_, [&](int, double distance) {
      if (distance >= 0) depth = std::max(depth, radius_ - distance);
    });
    return depth;
  }

 private:
  DrawnGeometry& geometry_;
  int route_;
  double radius_;
  double tolerance_;
};

int ToolNumber(const std::string& tool) {
  int number = 0;
  const auto [end, ec] = std::from_chars(tool.data(), tool.data() + tool.size(), number);
  return ec == std::errc() && end == tool.data() + tool.size() ? number : 0;
}

}  // namespace

double ToolDiameter(const PlotToolDiameters& diameters, const std::string& tool) {
  const int number = ToolNumber(tool);
  return number >= 1 && number <= 8 ? diameters[static_cast<std::size_t>(number)] : 0;
}

ProgramCheck CheckProgram(const ReadProgramResult& program, const DrawnRoutes& drawn,
                          const PlotToolDiameters& diameters, double tolerance) {
  ProgramCheck check;
  DrawnGeometry geometry(drawn, tolerance);
  if (geometry.Routes() != program.RouteCount) {
    check.Problem = "the program has " + std::to_string(program.RouteCount) +
                    " routes, its drawing " + std::to_string(geometry.Routes());
    return check;
  }
  const std::vector<ProgramMove>& moves = program.Moves;
  check.Lead.assign(moves.size(), false);
  // Samples a few times across the tool, and no finer than the drawing
  // needs for a picture: between samples the deepest point is searched.
  const double spacing = std::max(geometry.Span() / 2000, tolerance);

  std::size_t first = 0;
  while (first < moves.size()) {
    std::size_t end = first + 1;
    while (end < moves.size() && moves[end].Kind != ProgramMoveKind::RouteStart) ++end;
    const int route = moves[first].Route;
    const double radius = ToolDiameter(diameters, moves[first].Tool) / 2;
    RouteCut cut(geometry, route, radius, tolerance);

    // Leads: the moves before the first and after the last that run along
    // the drawn route, the tool's edge on its line.
    std::size_t firstAlong = end, lastAlong = first;
    for (std::size_t i = first + 1; i < end; ++i) {
      bool along = true;
      for (const double t : {0.25, 0.5, 0.75}) {
        along = along && std::fabs(std::fabs(cut.OwnDistance(MovePoint(moves[i], t))) - radius) <=
                             2 * tolerance;
      }
      if (!along) continue;
      firstAlong = std::min(firstAlong, i);
      lastAlong = i;
    }
    if (firstAlong < end) {
      for (std::size_t i = first; i < end; ++i) check.Lead[i] = i < firstAlong || i > lastAlong;
    }

    Gouge deepest;
    double deepestT = 0;
    std::size_t samples = 1;
    const double step = std::max(radius / 4, spacing);
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t n = std::min<std::size_t>(
          10000, static_cast<std::size_t>(std::ceil(MoveLength(moves[i]) / step)) + 1);
      for (std::size_t k = 0; k <= n; ++k) {
        const double t = n == 0 ? 0 : static_cast<double>(k) / static_cast<double>(n);
        const PointXY p = MovePoint(moves[i], t);
        const double depth = cut.Depth(p);
        // The first of equally deep points: a lead-in before its lead-out.
        if (depth > deepest.Depth + tolerance / 100) {
          deepest = {route, depth, p, i};
          deepestT = t;
          samples = n;
        }
      }
    }
    if (deepest.Depth > tolerance) {
      // The deepest point between the samples either side.
      const ProgramMove& move = moves[deepest.Move];
      double low = std::max(0.0, deepestT - 1.0 / static_cast<double>(samples));
      double high = std::min(1.0, deepestT + 1.0 / static_cast<double>(samples));
      const double golden = (std::sqrt(5.0) - 1) / 2;
      for (int round = 0; round < 60 && move.Kind != ProgramMoveKind::RouteStart; ++round) {
        const double a = high - golden * (high - low), b = low + golden * (high - low);
        if (cut.Depth(MovePoint(move, a)) >= cut.Depth(MovePoint(move, b))) {
          high = b;
        } else {
          low = a;
        }
      }
      const PointXY p = MovePoint(move, (low + high) / 2);
      if (const double depth = cut.Depth(p); depth > deepest.Depth + tolerance / 100) {
        deepest.Depth = depth;
        deepest.At = p;
      }
      check.Gouges.push_back(deepest);
    }
    first = end;
  }
  return check;
}

std::string GougeText(const Gouge& gouge, bool inches, const CoordinateFormat& format) {
  const std::string pattern =
      "#####0." + std::string(static_cast<std::size_t>(format.Decimals()), '0');
  return "Route " + std::to_string(gouge.Route) + " cuts " + FormatPattern(gouge.Depth, pattern) +
         (inches ? " in" : " mm") + " into the part at X" + FormatPattern(gouge.At.X, pattern) +
         " Y" + FormatPattern(gouge.At.Y, pattern);
}

}  // namespace varnolith
