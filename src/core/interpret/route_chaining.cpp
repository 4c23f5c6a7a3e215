#include "core/interpret/route_chaining.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/angle_arc.h"
#include "core/interpret/path_table.h"

namespace varnolith {
namespace {

// Segment kinds: the negated Kind of a segment's first record.
constexpr int kLine = 1;
constexpr int kArc = 3;
constexpr int kMarker = 4;  // start marker, or a tapered polyline left in the table
constexpr int kPolyline = 5;

constexpr int kMarkedGroups = 8;  // groups above this get no start marker

struct Segment {
  int first = 0, last = 0;         // record numbers
  float startDir = 0, endDir = 0;  // directions of travel, degrees in [0, 360)
  int kind = 0;
};

struct ChainLink {
  int segment = 0;    // index into the segment list
  bool head = false;  // the segment starts a route
};

struct RouteSpan {
  int first = 0, last = 0;  // record numbers
};

PointXY PointOf(const PathRecord& record) { return MakePoint(record.X, record.Y); }

// An angle brought into [0, 360); a result of 360 after rounding becomes 0.
float WholeTurn(float angle) {
  if (angle >= 0 && angle < 360) return angle;
  angle = std::fmod(angle, 360.0f);
  if (angle < 0) angle += 360;
  return angle >= 360 ? 0.0f : angle;
}

// The direction turned half a turn, brought below 360.
float Opposite(float direction) {
  float turned = direction + 180;
  return NormalizeAngle(turned);
}

// Step 1. Tapered polylines are drawing marks, not cuts: each tapered head
// goes with the record after it; the record that then moves into the freed
// place is passed over without a test. Then every group 1..8 gets a start
// marker at its leftmost record, a copy of that record pointing one drawing
// unit in -X; later groups' markers come first.
void PlaceStartMarkers(JobModel& model) {
  bool dropNext = false;
  bool passNext = false;
  RemovePathRecordsIf(model, [&](int, const PathRecord& record) {
    if (dropNext) {
      dropNext = false;
      passNext = true;
      return true;
    }
    if (passNext) {
      passNext = false;
      return false;
    }
    dropNext = record.Kind == -kMarker;
    return dropNext;
  });

  std::array<int, kMarkedGroups + 1> leftmost{};  // record numbers; slot 0 unused
  for (int n = 1; n <= model.PathCount; ++n) {
    const PathRecord& record = model.PathTable[n];
    if (record.OpNumber < 1 || record.OpNumber > kMarkedGroups) continue;
    int& best = leftmost[record.OpNumber];
    if (best == 0 || record.X < model.PathTable[best].X) best = n;
  }
  std::vector<PathRecord> markers;
  int count = model.PathCount;
  for (int group = 1; group <= kMarkedGroups; ++group) {
    if (leftmost[group] == 0 || count < 2) continue;
    PathRecord start = model.PathTable[leftmost[group]];
    start.Kind = -kMarker;
    PathRecord end = start;
    end.X = start.X - 1;
    end.Kind = kMarker;
    markers.insert(markers.begin(), {std::move(start), std::move(end)});
    count += 2;
  }
  InsertAtFront(model, markers);
}

// Step 2. A segment runs from a record of negative Kind to the record before
// the next one. A head followed at once by another head, or ending the
// table, carries no move and starts no segment.
std::vector<Segment> ListSegments(JobModel& model) {
  std::vector<PathRecord>& table = model.PathTable;
  std::vector<Segment> segments;
  int head = 0;
  for (int n = 1; n <= model.PathCount + 1; ++n) {
    if (n <= model.PathCount && table[n].Kind >= 0) continue;
    if (head != 0 && n - 1 > head) {
      Segment segment{.first = head, .last = n - 1, .kind = -table[head].Kind};
      if (segment.kind == kArc) {
        // The tangents of a clockwise arc at its two points.
        const PathRecord& second = table[head + 1];
        segment.startDir = WholeTurn(second.GeomA - 90);
        segment.endDir = WholeTurn(second.GeomB - 90);
      } else {
        const PathRecord& from = table[segment.first];
        const PathRecord& to = table[segment.last];
        segment.startDir = segment.endDir = VectorAngle(from.Y, to.Y, from.X, to.X);
        if (segment.kind == kLine || segment.kind == kPolyline) {
          table[head].GeomA = segment.startDir;
        }
      }
      segments.push_back(segment);
    }
    head = n;
  }
  return segments;
}

// Turns a polyline round record by record. A bulge belongs to the vertex
// that starts its span, so each moves to the vertex at the span's other
// end, negated; the new last vertex starts no span.
void ReversePolylineRecords(std::vector<PathRecord>& table, int first, int last) {
  const std::int16_t gcode = table[first].GCode;
  std::reverse(table.begin() + first, table.begin() + last + 1);
  for (int n = first; n < last; ++n) table[n].GeomB = -table[n + 1].GeomB;
  table[last].GeomB = 0;
  table[first].Kind = -kPolyline;
  table[last].Kind = kPolyline;
  table[first].GCode = gcode;
}

void ReverseSegment(std::vector<PathRecord>& table, Segment& segment) {
  const float startDir = Opposite(segment.endDir);
  const float endDir = Opposite(segment.startDir);
  segment.startDir = startDir;
  segment.endDir = endDir;
  if (segment.kind == kArc) {
    PathRecord& first = table[segment.first];
    PathRecord& second = table[segment.first + 1];
    std::swap(first.X, second.X);
    std::swap(first.Y, second.Y);
    std::swap(second.GeomA, second.GeomB);                  // the angles of the two points
    second.Mark = static_cast<std::int16_t>(~second.Mark);  // 0 <-> -1: counter-clockwise
  } else if (segment.kind == kPolyline) {
    ReversePolylineRecords(table, segment.first, segment.last);
  } else {
    PathRecord& first = table[segment.first];
    PathRecord& last = table[segment.last];
    std::swap(first, last);
    std::swap(first.Kind, last.Kind);
    first.GeomA = startDir;
    if (segment.kind == kMarker) first.GeomB = -1;
  }
}

// Unused segments by the cells their end points fall in, one family of
// cells per operation group, so that the candidates for a link are found
// without looking at every segment. Cells are twice the point tolerance
// wide: a point closer than the tolerance to another lies in the 3 x 3
// cells around it. Where a coordinate is so large that neighbouring floats
// lie farther apart than the tolerance, the coordinate's own bits name the
// cell, since points closer than the tolerance then share that coordinate.
class EndPointGrid {
 public:
  EndPointGrid(const std::vector<PathRecord>& table, const std::vector<Segment>& segments,
               float tolerance)
      : cellSize_(2.0 * static_cast<double>(tolerance)), joins_(tolerance > 0) {
    if (!joins_) return;
    std::size_t slots = 16;
    while (slots < 4 * segments.size()) slots *= 2;
    slots_.assign(slots, -1);
    std::vector<std::array<int, 2>> cellsOf(segments.size(), {-1, -1});
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const int op = table[segments[s].first].OpNumber;
      const std::array<int, 2> ends{segments[s].first, segments[s].last};
      for (int e = 0; e < 2; ++e) {
        const PathRecord& point = table[ends[e]];
        if (!std::isfinite(point.X) || !std::isfinite(point.Y)) continue;
        const int cell = FindOrAddCell(op, AxisCell(point.X), AxisCell(point.Y));
        if (e == 1 && cell == cellsOf[s][0]) continue;
        cellsOf[s][e] = cell;
        ++cells_[cell].size;
      }
    }
    int begin = 0;
    for (Cell& cell : cells_) {
      cell.begin = begin;
      begin += cell.size;
      cell.size = 0;
    }
    entries_.resize(static_cast<std::size_t>(begin));
    for (std::size_t s = 0; s < segments.size(); ++s) {
      for (int cellIndex : cellsOf[s]) {
        if (cellIndex < 0) continue;
        Cell& cell = cells_[cellIndex];
        entries_[cell.begin + cell.size++] = static_cast<int>(s);
      }
    }
  }

  // Appends the unused segments of group `op` with an end point in the
  // cells around (x, y); a segment may be appended more than once. Used
  // segments met on the way are dropped from their cells.
  void Gather(int op, PointXY point, const std::vector<char>& used, std::vector<int>& found) {
    if (!joins_ || !std::isfinite(point.X) || !std::isfinite(point.Y)) return;
    const std::int64_t kx = AxisCell(static_cast<float>(point.X));
    const std::int64_t ky = AxisCell(static_cast<float>(point.Y));
    const int reachX = kx >= kExactCell ? 0 : 1;
    const int reachY = ky >= kExactCell ? 0 : 1;
    for (int dx = -reachX; dx <= reachX; ++dx) {
      for (int dy = -reachY; dy <= reachY; ++dy) {
        const int cellIndex = slots_[FindSlot(op, kx + dx, ky + dy)];
        if (cellIndex < 0) continue;
        Cell& cell = cells_[cellIndex];
        int kept = cell.begin;
        for (int i = cell.begin; i < cell.begin + cell.size; ++i) {
          const int s = entries_[i];
          if (used[s]) continue;
          entries_[kept++] = s;
          found.push_back(s);
        }
        cell.size = kept - cell.begin;
      }
    }
  }

 private:
  struct Cell {
    std::int64_t kx = 0, ky = 0;
    int op = 0;
    int begin = 0, size = 0;
  };

  static constexpr double kCellLimit = 1125899906842624.0;  // 2^50: cell numbers stay exact
  static constexpr std::int64_t kExactCell = std::int64_t{1} << 60;

  std::int64_t AxisCell(float coordinate) const {
    const double cell = std::floor(static_cast<double>(coordinate) / cellSize_);
    if (std::fabs(cell) < kCellLimit) return static_cast<std::int64_t>(cell);
    return kExactCell + std::bit_cast<std::uint32_t>(coordinate);
  }

  std::size_t FindSlot(int op, std::int64_t kx, std::int64_t ky) const {
    std::uint64_t h = static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(ky) * 0xC2B2AE3D27D4EB4Full + static_cast<std::uint64_t>(op);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
      const int cellIndex = slots_[slot];
      if (cellIndex < 0) return slot;
      const Cell& cell = cells_[cellIndex];
      if (cell.kx == kx && cell.ky == ky && cell.op == op) return slot;
    }
  }

  int FindOrAddCell(int op, std::int64_t kx, std::int64_t ky) {
    const std::size_t slot = FindSlot(op, kx, ky);
    if (slots_[slot] < 0) {
      slots_[slot] = static_cast<int>(cells_.size());
      cells_.push_back({.kx = kx, .ky = ky, .op = op});
    }
    return slots_[slot];
  }

  double cellSize_;
  bool joins_;              // a tolerance of 0 or less joins nothing
  std::vector<int> slots_;  // open addressing: cell index or -1
  std::vector<Cell> cells_;
  std::vector<int> entries_;  // each cell's segments, from its begin, in list order
};

// The four ways a segment k can follow the route's last segment, by which of
// its points lies at which end: 1 its start at E, 2 its end at E (k
// reversed), 3 its start at S (the head reversed), 4 its end at S (both).
struct Candidate {
  int segment = -1;
  int way = 0;
  float gap = 360;  // degrees between the directions that meet
};

// Step 3. Walks the segments in list order; each unused one heads a route
// and, unless it is a polyline, draws the closest-fitting unused segment of
// its group at either end (at its start only while the head alone forms the
// route), again and again from the end of the segment drawn last. Among
// segments whose nearest point lies strictly nearest and within the
// tolerance, the smallest turn wins, the first in list order on ties.
std::vector<ChainLink> ChainSegments(JobModel& model, std::vector<Segment>& segments) {
  std::vector<PathRecord>& table = model.PathTable;
  const double tolerance = model.PointTolerance;
  EndPointGrid grid(table, segments, model.PointTolerance);
  std::vector<char> used(segments.size(), 0);
  std::vector<ChainLink> chain;
  chain.reserve(segments.size());
  std::vector<int> found;

  for (std::size_t h = 0; h < segments.size(); ++h) {
    if (used[h]) continue;
    used[h] = 1;
    chain.push_back({static_cast<int>(h), true});
    if (std::abs(table[segments[h].first].Kind) == kPolyline) continue;
    const int op = table[segments[h].first].OpNumber;
    int current = static_cast<int>(h);
    bool headAlone = true;
    while (true) {
      const Segment& last = segments[current];
      const PointXY s = PointOf(table[last.first]);
      const PointXY e = PointOf(table[last.last]);
      found.clear();
      grid.Gather(op, e, used, found);
      if (headAlone) grid.Gather(op, s, used, found);
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());

      Candidate best;
      for (int k : found) {
        const Segment& next = segments[k];
        const PointXY p1 = PointOf(table[next.first]);
        const PointXY p2 = PointOf(table[next.last]);
        const std::array<double, 4> d{PointDistance(p1, e), PointDistance(p2, e),
                                      PointDistance(p1, s), PointDistance(p2, s)};
        int way = 0;
        for (int i = 0; i < (headAlone ? 4 : 2) && way == 0; ++i) {
          if (d[i] < tolerance && d[i] < d[(i + 1) % 4] && d[i] < d[(i + 2) % 4] &&
              d[i] < d[(i + 3) % 4]) {
            way = i + 1;
          }
        }
        float gap = 360;
        switch (way) {
          case 1:
            gap = AngleGap(next.startDir, last.endDir);
            break;
          case 2:
            gap = AngleGap(Opposite(next.endDir), last.endDir);
            break;
          case 3:
            gap = AngleGap(next.startDir, Opposite(last.startDir));
            break;
          case 4:
            gap = AngleGap(Opposite(next.endDir), Opposite(last.startDir));
            break;
          default:
            break;
        }
        if (gap < best.gap) best = {k, way, gap};
      }
      if (best.segment < 0) break;

      Segment& next = segments[best.segment];
      if (best.way >= 3) ReverseSegment(table, segments[h]);
      if (best.way == 2 || best.way == 4) ReverseSegment(table, next);
      used[best.segment] = 1;
      chain.push_back({best.segment, false});
      PathRecord& start = table[next.first];
      if (start.Kind == -kLine && start.GeomA == 0 && start.GeomB == 0) {
        start.GeomA = next.startDir;
      }
      current = best.segment;
      headAlone = false;
    }
  }
  return chain;
}

// Step 4: a trailing reserved slot carries no path.
void DropTrailingEmptySlot(JobModel& model) {
  if (model.PathCount > 0 && model.PathTable[model.PathCount].Kind == 0) --model.PathCount;
}

// Step 5: the records in chain order; a route's first record gets Mark -8,
// every other segment's first record Mark 0.
void CopyInChainOrder(JobModel& model, const std::vector<Segment>& segments,
                      const std::vector<ChainLink>& chain) {
  std::vector<PathRecord> work(1);
  work.reserve(static_cast<std::size_t>(model.PathCount) + 1);
  for (const ChainLink& link : chain) {
    const Segment& segment = segments[link.segment];
    const std::size_t first = work.size();
    for (int n = segment.first; n <= std::min(segment.last, model.PathCount); ++n) {
      work.push_back(std::move(model.PathTable[n]));
    }
    work[first].Mark = link.head ? -8 : 0;
  }
  ReplacePathTable(model, std::move(work));
}

// Step 6: every record with Mark -8 starts a route that runs to the record
// before the next one.
std::vector<RouteSpan> FindRoutes(const JobModel& model) {
  std::vector<RouteSpan> routes;
  for (int n = 1; n <= model.PathCount; ++n) {
    if (model.PathTable[n].Mark != -8) continue;
    if (!routes.empty()) routes.back().last = n - 1;
    routes.push_back({n, model.PathCount});
  }
  return routes;
}

// Which of two routes' first points is nearer, by distance, then by route
// number. A distance that is not a number (a point without coordinates)
// comes after every other.
bool Nearer(double distance, int route, double bestDistance, int bestRoute) {
  if (bestRoute < 0) return true;
  const bool unknown = std::isnan(distance);
  const bool bestUnknown = std::isnan(bestDistance);
  if (unknown != bestUnknown) return bestUnknown;
  if (!unknown && distance != bestDistance) return distance < bestDistance;
  return route < bestRoute;
}

// The routes' first points, held in a k-d tree so that the nearest route not
// yet placed is found without measuring every route. Each node counts the
// routes below it still to be placed; a node is searched only when its box
// could hold a point at most as far as the nearest found so far, which keeps
// the plain search's choice on ties (lowest route number). Points with a
// coordinate that is not finite stay out of the tree: their distance is never
// below that of a finite point.
class RouteStartIndex {
 public:
  explicit RouteStartIndex(std::vector<PointXY> starts)
      : starts_(std::move(starts)), placed_(starts_.size(), 0) {
    for (std::size_t r = 0; r < starts_.size(); ++r) {
      if (std::isfinite(starts_[r].X) && std::isfinite(starts_[r].Y)) {
        order_.push_back(static_cast<int>(r));
      } else {
        unbounded_.push_back(static_cast<int>(r));
      }
    }
    leafOf_.assign(starts_.size(), -1);
    if (!order_.empty()) Build(0, static_cast<int>(order_.size()), -1);
  }

  // The route whose first point is nearest to `from`; it is then placed.
  int TakeNearest(PointXY from) {
    Best best;
    if (std::isfinite(from.X) && std::isfinite(from.Y)) {
      if (!nodes_.empty()) Search(0, from, best);
      if (best.route < 0) ConsiderAll(unbounded_, from, best);
    } else {
      for (int r = 0; r < static_cast<int>(starts_.size()); ++r) Consider(r, from, best);
    }
    Place(best.route);
    return best.route;
  }

 private:
  struct Node {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int begin = 0, end = 0;                // range of order_
    int low = -1, high = -1, parent = -1;  // children and parent; -1 none
    int waiting = 0;                       // routes below not yet placed
  };
  struct Best {
    double distance = 0;
    int route = -1;
  };

  static constexpr int kLeafSize = 8;

  int Build(int begin, int end, int parent) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back({.begin = begin, .end = end, .parent = parent, .waiting = end - begin});
    Node node = nodes_[index];
    node.minX = node.maxX = starts_[order_[begin]].X;
    node.minY = node.maxY = starts_[order_[begin]].Y;
    for (int i = begin; i < end; ++i) {
      const PointXY& p = starts_[order_[i]];
      node.minX = std::min(node.minX, p.X);
      node.maxX = std::max(node.maxX, p.X);
      node.minY = std::min(node.minY, p.Y);
      node.maxY = std::max(node.maxY, p.Y);
    }
    if (end - begin <= kLeafSize) {
      for (int i = begin; i < end; ++i) leafOf_[order_[i]] = index;
    } else {
      const bool alongX = node.maxX - node.minX >= node.maxY - node.minY;
      const int middle = begin + (end - begin) / 2;
      std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                       [&](int a, int b) {
                         return alongX ? starts_[a].X < starts_[b].X : starts_[a].Y < starts_[b].Y;
                       });
      node.low = Build(begin, middle, index);
      node.high = Build(middle, end, index);
    }
    nodes_[index] = node;
    return index;
  }

  // No point of the node's box is nearer than this: the distance to the
  // box's point nearest to `from`, measured as the points themselves are.
  double LowerBound(const Node& node, PointXY from) const {
    return PointDistance(from, MakePoint(std::clamp(from.X, node.minX, node.maxX),
                                         std::clamp(from.Y, node.minY, node.maxY)));
  }

  void Consider(int route, PointXY from, Best& best) const {
    if (placed_[route]) return;
    const double distance = PointDistance(from, starts_[route]);
    if (Nearer(distance, route, best.distance, best.route)) best = {distance, route};
  }

  void ConsiderAll(const std::vector<int>& routes, PointXY from, Best& best) const {
    for (int route : routes) Consider(route, from, best);
  }

  void Search(int index, PointXY from, Best& best) const {
    const Node& node = nodes_[index];
    if (node.waiting == 0) return;
    if (best.route >= 0 && LowerBound(node, from) > best.distance) return;
    if (node.low < 0) {
      for (int i = node.begin; i < node.end; ++i) Consider(order_[i], from, best);
      return;
    }
    const bool lowFirst = LowerBound(nodes_[node.low], from) <= LowerBound(nodes_[node.high], from);
    Search(lowFirst ? node.low : node.high, from, best);
    Search(lowFirst ? node.high : node.low, from, best);
  }

  void Place(int route) {
    placed_[route] = 1;
    for (int index = leafOf_[route]; index >= 0; index = nodes_[index].parent) {
      --nodes_[index].waiting;
    }
  }

  std::vector<PointXY> starts_;
  std::vector<char> placed_;
  std::vector<int> order_;      // routes with finite first points, arranged by the tree
  std::vector<int> unbounded_;  // the others, in route order
  std::vector<int> leafOf_;     // tree leaf of each route, -1 outside the tree
  std::vector<Node> nodes_;
};

// Step 7: from the part's far corner, each place takes the route not yet
// placed whose first point is nearest to the end of the route placed last.
std::vector<int> NearestRouteOrder(const JobModel& model, const std::vector<RouteSpan>& routes) {
  std::vector<PointXY> starts;
  starts.reserve(routes.size());
  for (const RouteSpan& route : routes) starts.push_back(PointOf(model.PathTable[route.first]));
  RouteStartIndex index(std::move(starts));
  std::vector<int> order;
  order.reserve(routes.size());
  PointXY from = MakePoint(model.Extent.Width[5], model.Extent.Height[5]);
  for (std::size_t place = 0; place < routes.size(); ++place) {
    const int route = index.TakeNearest(from);
    order.push_back(route);
    from = PointOf(model.PathTable[routes[route].last]);
  }
  return order;
}

// Step 8: the routes written in that order.
void WriteRoutes(JobModel& model, const std::vector<RouteSpan>& routes,
                 const std::vector<int>& order) {
  std::vector<PathRecord> work(1);
  work.reserve(static_cast<std::size_t>(model.PathCount) + 1);
  for (int route : order) {
    for (int n = routes[route].first; n <= routes[route].last; ++n) {
      work.push_back(std::move(model.PathTable[n]));
    }
  }
  ReplacePathTable(model, std::move(work));
}

// Step 9: a marker takes the sequence of the route it starts; the routes
// are then ordered by ascending sequence, equal sequences (0 included)
// keeping their order, and every record takes its route's tool, D value,
// compensation and spindle speed.
//
// A polyline after a start marker needs no turning round here: chaining has
// already turned round every polyline it linked by its end point, so such a
// polyline starts where the marker ends.
void OrderBySequence(JobModel& model) {
  std::vector<PathRecord>& table = model.PathTable;
  for (int n = 1; n < model.PathCount - 1; ++n) {
    if (std::abs(table[n].Kind) == kMarker) table[n].Sequence = table[n + 2].Sequence;
  }
  std::vector<RouteSpan> routes = FindRoutes(model);
  std::stable_sort(routes.begin(), routes.end(), [&table](RouteSpan a, RouteSpan b) {
    return table[a.first].Sequence < table[b.first].Sequence;
  });
  std::vector<PathRecord> work(1);
  work.reserve(static_cast<std::size_t>(model.PathCount) + 1);
  for (const RouteSpan& route : routes) {
    const PathRecord& head = table[route.first];
    const std::int16_t tool = head.ToolNumber;
    const float dValue = head.DValue;
    const std::string compensation = head.Compensation;
    const std::int32_t spindle = head.Spindle;
    for (int n = route.first; n <= route.last; ++n) {
      PathRecord& record = work.emplace_back(std::move(table[n]));
      record.ToolNumber = tool;
      record.DValue = dValue;
      record.Compensation = compensation;
      record.Spindle = spindle;
    }
  }
  ReplacePathTable(model, std::move(work));
}

}  // namespace

bool ChainAndOrderRoutes(JobContext& job, JobModel& model) {
  // Progress and the Stop button between steps.
  const auto goOn = [&job] {
    job.SetMeter(2, job.Meter(2) + 5);
    if (!job.StopAsked()) return true;
    job.report.ReportAppend(" USER ABORTED ");
    job.JobAborted = true;
    return false;
  };
  if (!goOn()) return false;
  PlaceStartMarkers(model);
  if (!goOn()) return false;
  std::vector<Segment> segments = ListSegments(model);
  if (!goOn()) return false;
  const std::vector<ChainLink> chain = ChainSegments(model, segments);
  if (!goOn()) return false;
  DropTrailingEmptySlot(model);
  if (!goOn()) return false;
  CopyInChainOrder(model, segments, chain);
  if (!goOn()) return false;
  const std::vector<RouteSpan> routes = FindRoutes(model);
  if (!goOn()) return false;
  const std::vector<int> order = NearestRouteOrder(model, routes);
  if (!goOn()) return false;
  WriteRoutes(model, routes, order);
  if (!goOn()) return false;
  OrderBySequence(model);
  return goOn();
}

}  // namespace varnolith
