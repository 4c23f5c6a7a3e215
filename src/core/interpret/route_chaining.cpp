#include "core/interpret/route_chaining.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/model/angle_arc.h"
#include "core/model/path_table.h"

// Records are large and tables of a big drawing run to hundreds of
// megabytes, so the records stay where they are while routes are linked and
// ordered: the steps after linking pass the new order on as a list of record
// numbers, and the table is rearranged in place once, at the end.

namespace varnolith {
namespace {

constexpr int kMarkedGroups = 8;  // groups above this get no start marker

struct Segment {
  int first = 0, last = 0;         // record numbers
  float startDir = 0, endDir = 0;  // directions of travel, degrees in [0, 360)
  // The first and last records' points and group, kept here so that
  // linking reads the large path table only for the segments it joins.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int16_t op = 0;
};

// Takes the segment's end points from its records again.
void ReadEnds(const PathTable& table, Segment& segment) {
  segment.x1 = table[segment.first].X;
  segment.y1 = table[segment.first].Y;
  segment.x2 = table[segment.last].X;
  segment.y2 = table[segment.last].Y;
}

struct ChainLink {
  int segment = 0;    // index into the segment list
  bool head = false;  // the segment starts a route
};

SegmentKind KindOf(const PathTable& table, const Segment& segment) {
  return KindOf(table[segment.first]);
}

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
// unit in -X; later groups' markers come first, in front of record 1.
//
// The table is rearranged once, at the end, anyway: so that it is not moved
// up here as well, the markers go behind the last record and are listed
// first. That lists the same segments wherever the table starts with a
// segment's first record and ends with a record of a path; elsewhere the
// markers go in front. Returns the number of records behind the last that
// come first.
int PlaceStartMarkers(JobModel& model) {
  // The leftmost records are found in the same pass, by their numbers
  // after it; slot 0 unused.
  std::array<int, kMarkedGroups + 1> leftmost{};
  std::array<float, kMarkedGroups + 1> leftmostX{};
  int kept = 0;
  bool dropNext = false;
  bool passNext = false;
  PathTable& table = model.PathTable;
  table.RemoveIf([&](int, const PathRecord& record) {
    if (dropNext) {
      dropNext = false;
      passNext = true;
      return true;
    }
    if (passNext) {
      passNext = false;
    } else {
      dropNext = StartsSegment(record, SegmentKind::Marker);
      if (dropNext) return true;
    }
    ++kept;
    const int group = record.OpNumber;
    if (group >= 1 && group <= kMarkedGroups &&
        (leftmost[group] == 0 || record.X < leftmostX[group])) {
      leftmost[group] = kept;
      leftmostX[group] = record.X;
    }
    return false;
  });
  std::vector<PathRecord> markers;
  int count = table.Count();
  for (int group = 1; group <= kMarkedGroups; ++group) {
    if (leftmost[group] == 0 || count < 2) continue;
    PathRecord start = table[leftmost[group]];
    SetSegmentStart(start, SegmentKind::Marker);
    PathRecord end = start;
    end.X = start.X - 1;
    SetContinuation(end, SegmentKind::Marker);
    markers.insert(markers.begin(), {start, end});
    count += 2;
  }
  if (markers.empty() || !StartsSegment(table[1]) || IsEmptySlot(table[table.Count()])) {
    table.InsertAtFront(markers);
    return 0;
  }
  table.AppendRecords(markers);
  return static_cast<int>(markers.size());
}

// Step 2. A segment runs from a record of negative Kind to the record before
// the next one. A head followed at once by another head, or ending the
// table, carries no move and starts no segment. Lists the segments of
// records first..last as if they made the whole table.
void ListRunSegments(PathTable& table, int first, int last, std::vector<Segment>& segments) {
  int head = 0;
  for (int n = first; n <= last + 1; ++n) {
    if (n <= last && !StartsSegment(table[n])) continue;
    if (head != 0 && n - 1 > head) {
      Segment& segment = segments.emplace_back();
      segment.first = head;
      segment.last = n - 1;
      segment.op = table[head].OpNumber;
      ReadEnds(table, segment);
      const SegmentKind kind = KindOf(table, segment);
      if (kind == SegmentKind::Arc) {
        // The tangents of a clockwise arc at its two points.
        const PathRecord& second = table[head + 1];
        segment.startDir = WholeTurn(second.GeomA - 90);
        segment.endDir = WholeTurn(second.GeomB - 90);
      } else {
        const PathRecord& from = table[segment.first];
        const PathRecord& to = table[segment.last];
        segment.startDir = segment.endDir = VectorAngle(from.Y, to.Y, from.X, to.X);
        if (kind == SegmentKind::Line || kind == SegmentKind::Polyline) {
          table[head].GeomA = segment.startDir;
        }
      }
    }
    head = n;
  }
}

// The last `listedFirst` records come first.
std::vector<Segment> ListSegments(JobModel& model, int listedFirst) {
  std::vector<Segment> segments;
  const int count = model.PathTable.Count();
  segments.reserve(static_cast<std::size_t>(count) / 2);  // two records or more each
  const int rest = count - listedFirst;
  ListRunSegments(model.PathTable, rest + 1, count, segments);
  ListRunSegments(model.PathTable, 1, rest, segments);
  return segments;
}

// Turns a polyline round record by record. A bulge belongs to the vertex
// that starts its span, so each moves to the vertex at the span's other
// end, negated; the new last vertex starts no span.
void ReversePolylineRecords(PathTable& table, int first, int last) {
  const std::int16_t gcode = table[first].GCode;
  const std::span<PathRecord> polyline = table.Records(first, last);
  std::reverse(polyline.begin(), polyline.end());
  for (int n = first; n < last; ++n) table[n].GeomB = -table[n + 1].GeomB;
  table[last].GeomB = 0;
  SetSegmentStart(table[first], SegmentKind::Polyline);
  SetContinuation(table[last], SegmentKind::Polyline);
  table[first].GCode = gcode;
}

void ReverseSegment(PathTable& table, Segment& segment) {
  const SegmentKind kind = KindOf(table, segment);
  const float startDir = Opposite(segment.endDir);
  const float endDir = Opposite(segment.startDir);
  segment.startDir = startDir;
  segment.endDir = endDir;
  if (kind == SegmentKind::Arc) {
    PathRecord& first = table[segment.first];
    PathRecord& second = table[segment.first + 1];
    std::swap(first.X, second.X);
    std::swap(first.Y, second.Y);
    std::swap(second.GeomA, second.GeomB);  // the angles of the two points
    ReverseArcDirection(second);
  } else if (kind == SegmentKind::Polyline) {
    ReversePolylineRecords(table, segment.first, segment.last);
  } else {
    PathRecord& first = table[segment.first];
    PathRecord& last = table[segment.last];
    std::swap(first, last);
    std::swap(first.Kind, last.Kind);
    first.GeomA = startDir;
    if (kind == SegmentKind::Marker) first.GeomB = -1;
  }
  ReadEnds(table, segment);
}

// std::floor, without the library call it costs where the processor has no
// rounding instruction of its own. Doubles of 2^52 and beyond are whole.
double Floor(double value) {
  if (!(std::fabs(value) < 0x1p52)) return value;
  const double whole = static_cast<double>(static_cast<std::int64_t>(value));
  return whole > value ? whole - 1 : whole;
}

// The four ways a segment k can follow the route's last segment, by which of
// its points lies at which end: 1 its start at E, 2 its end at E (k
// reversed), 3 its start at S (the head reversed), 4 its end at S (both).
struct Candidate {
  int segment = -1;
  int way = 0;
  float gap = 360;  // degrees between the directions that meet
};

// Whether segment k, turning by `gap`, is kept over `best`: the smallest
// turn wins, the first in list order on ties; a turn of 360 never does.
bool Beats(float gap, int k, const Candidate& best) {
  return gap < best.gap || (gap == best.gap && best.segment >= 0 && k < best.segment);
}

// How `next` would follow `last`. The nearest of the ends in play decides
// the way, the earlier way on equal distances: two arcs closing a circle
// meet at both ends. The gap stays 360 where no end lies within the
// tolerance.
Candidate Fit(const Segment& next, const Segment& last, bool headAlone, double tolerance) {
  const PointXY s = MakePoint(last.x1, last.y1);
  const PointXY e = MakePoint(last.x2, last.y2);
  const PointXY p1 = MakePoint(next.x1, next.y1);
  const PointXY p2 = MakePoint(next.x2, next.y2);
  const std::array<double, 4> d{PointDistance(p1, e), PointDistance(p2, e), PointDistance(p1, s),
                                PointDistance(p2, s)};
  Candidate fit;
  for (int i = 0; i < (headAlone ? 4 : 2); ++i) {
    if (d[i] < tolerance && (fit.way == 0 || d[i] < d[fit.way - 1])) fit.way = i + 1;
  }
  switch (fit.way) {
    case 1:
      fit.gap = AngleGap(next.startDir, last.endDir);
      break;
    case 2:
      fit.gap = AngleGap(Opposite(next.endDir), last.endDir);
      break;
    case 3:
      fit.gap = AngleGap(next.startDir, Opposite(last.startDir));
      break;
    case 4:
      fit.gap = AngleGap(Opposite(next.endDir), Opposite(last.startDir));
      break;
    default:
      break;
  }
  return fit;
}

// Unused segments by the cells their end points fall in, so that the
// candidates for a link are found without looking at every segment. Cells
// are four point tolerances wide, so that the points within reach of a
// point lie in one or two cells a side. A cell is named by its group and
// cell numbers and the name hashed to a bucket; a bucket holds each end
// point with its coordinates, so that points of other cells sharing it, and
// points beyond reach, are passed over without reading the path table.
// Where a coordinate is so large that neighbouring floats lie farther apart
// than the tolerance, its own bits name the cell, since points closer than
// the tolerance then share that coordinate.
//
// A bucket of many ends (lines drawn over one another, a star of lines from
// one point) is a crowd, searched through a tree by position and direction
// instead (Crowd below), so that a link there looks at a few of its ends,
// not at all of them.
class EndPointGrid {
 public:
  EndPointGrid(const std::vector<Segment>& segments, float tolerance)
      : segments_(segments),
        tolerance_(tolerance),
        cellSize_(4.0 * static_cast<double>(tolerance)),
        reach_(1.01 * static_cast<double>(tolerance)),
        joins_(tolerance > 0) {
    if (!joins_) return;
    std::size_t buckets = 16;
    while (buckets < 2 * segments.size()) buckets *= 2;  // about one cell a bucket
    mask_ = buckets - 1;
    buckets_.assign(buckets, {});
    // Each end's bucket, worked out once for both passes. End e is the start
    // (e even) or the end (e odd) of segment e / 2.
    constexpr std::uint32_t kNoBucket = ~std::uint32_t{0};  // a point not finite
    std::vector<std::uint32_t> bucketOf(2 * segments.size(), kNoBucket);
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const Segment& segment = segments[s];
      const std::array<float, 4> xy{segment.x1, segment.y1, segment.x2, segment.y2};
      for (std::size_t side = 0; side < 2; ++side) {
        const float x = xy[2 * side], y = xy[2 * side + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const std::size_t bucket = BucketOf(segment.op, Cell(x), Cell(y));
        bucketOf[2 * s + side] = static_cast<std::uint32_t>(bucket);
        ++buckets_[bucket].size;
      }
    }
    int begin = 0;
    std::vector<std::vector<int>> crowdEnds;
    for (Bucket& bucket : buckets_) {
      if (bucket.size > kCrowdSize) {
        crowdEnds.emplace_back().reserve(static_cast<std::size_t>(bucket.size));
        bucket.begin = static_cast<int>(crowdEnds.size()) - 1;
        bucket.size = kCrowd;
      } else {
        bucket.begin = begin;
        begin += bucket.size;
        bucket.size = 0;
      }
    }
    ends_.resize(static_cast<std::size_t>(begin));
    for (std::size_t e = 0; e < bucketOf.size(); ++e) {
      if (bucketOf[e] == kNoBucket) continue;
      Bucket& bucket = buckets_[bucketOf[e]];
      if (bucket.size == kCrowd) {
        crowdEnds[static_cast<std::size_t>(bucket.begin)].push_back(static_cast<int>(e));
        continue;
      }
      const Segment& segment = segments[e / 2];
      ends_[static_cast<std::size_t>(bucket.begin) + static_cast<std::size_t>(bucket.size++)] =
          e % 2 == 0 ? End{segment.x1, segment.y1, static_cast<int>(e / 2)}
                     : End{segment.x2, segment.y2, static_cast<int>(e / 2)};
    }
    crowds_.reserve(crowdEnds.size());
    for (std::vector<int>& endsOfCrowd : crowdEnds) BuildCrowd(std::move(endsOfCrowd));
  }

  // Offers `consider` the unused segments, of group `op` or sharing a bucket
  // with it, that have an end within reach of (x, y), where the route
  // arrives travelling in direction `arrive` (degrees); a segment may come
  // twice. Of a crowd, only segments that may still beat `best` come:
  // `consider` keeps `best` up to date.
  template <typename Consider>
  void Offer(int op, float x, float y, float arrive, const std::vector<char>& used,
             const Candidate& best, Consider&& consider) {
    if (!joins_ || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::array<std::int64_t, 2> xs = CellRange(x);
    const std::array<std::int64_t, 2> ys = CellRange(y);
    for (std::int64_t kx = xs[0]; kx <= xs[1]; ++kx) {
      for (std::int64_t ky = ys[0]; ky <= ys[1]; ++ky) {
        Bucket& bucket = buckets_[BucketOf(op, kx, ky)];
        if (bucket.size == kCrowd) {
          Walk(crowds_[static_cast<std::size_t>(bucket.begin)], x, y, arrive, used, best, consider);
          continue;
        }
        // Used segments met on the way are dropped from their buckets.
        int kept = bucket.begin;
        for (int i = bucket.begin; i < bucket.begin + bucket.size; ++i) {
          const End end = ends_[static_cast<std::size_t>(i)];
          if (used[static_cast<std::size_t>(end.segment)]) continue;
          ends_[static_cast<std::size_t>(kept++)] = end;
          if (Within(end.x, end.y, x, y)) consider(end.segment);
        }
        bucket.size = kept - bucket.begin;
      }
    }
  }

 private:
  struct End {
    float x = 0, y = 0;
    int segment = 0;
  };
  struct Bucket {
    int begin = 0;  // first entry in ends_; of a crowd, its number in crowds_
    int size = 0;   // entries still held; kCrowd for a crowd
  };
  static constexpr int kCrowd = -1;

  // A crowd's ends in a tree that halves them again and again by position
  // or by the direction a following segment leaves them in, whichever
  // spreads more, each part knowing the box of its points, the range of
  // its directions and its lowest segment number. A search goes down only
  // into parts that hold an end within reach and may still hold a turn
  // beating the best found, the part of smaller turns first; so a star of
  // lines from one point costs a link a few steps down the tree, and a
  // rim of close points only the parts near the point.
  //
  // The ends of segments alike in all that decides a link (group, points,
  // directions) make one entry, which offers the lowest-numbered of them
  // still unused: of such segments the lowest is always linked first.
  struct CrowdEntry {
    float x = 0, y = 0;
    float leave = 0;  // degrees, in [0, 360] outside `unordered`
    int first = 0;    // lowest segment number of the entry
    int next = 0;     // into members_: the segments before it are used
    int end = 0;      // one past the entry's segments in members_
  };
  struct CrowdPart {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    float leaveMin = 0, leaveMax = 0;
    int lowestFirst = 0;
    int alive = 0;  // entries still offering a segment
    int begin = 0, end = 0;
    bool leaf = true;
  };
  struct Crowd {
    std::vector<CrowdEntry> entries;    // in tree order
    std::vector<CrowdPart> parts;       // part 0 the whole; part n halves into 2n + 1 and 2n + 2
    std::vector<int> leafOf;            // the leaf part of each entry
    std::vector<CrowdEntry> unordered;  // directions outside [0, 360]: always offered
  };

  // AngleGap works in single precision: for directions in [0, 360] it may
  // fall short of the true angle between them by a few units in the last
  // place of 360, never by this much.
  static constexpr double kTurnSlack = 1e-3;  // degrees
  static constexpr int kCrowdSize = 32;
  static constexpr std::size_t kLeafSize = 8;
  // How far directions spread, in degrees, that counts as far as points
  // spreading one tolerance, when a part is halved.
  static constexpr double kDegreesPerTolerance = 1;

  bool Within(float ex, float ey, float x, float y) const {
    return std::fabs(static_cast<double>(ex) - x) < reach_ &&
           std::fabs(static_cast<double>(ey) - y) < reach_;
  }

  // The direction a following segment leaves end e in: the segment's start
  // direction at its start, its end direction turned round at its end.
  float Leave(int e) const {
    const Segment& segment = segments_[static_cast<std::size_t>(e / 2)];
    return e % 2 == 0 ? segment.startDir : Opposite(segment.endDir);
  }

  // All that decides a link from an end, bit for bit.
  using LinkKey = std::array<std::uint32_t, 8>;
  LinkKey KeyOf(int e) const {
    const Segment& s = segments_[static_cast<std::size_t>(e / 2)];
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return {static_cast<std::uint32_t>(e % 2),
            static_cast<std::uint32_t>(s.op),
            bits(s.x1),
            bits(s.y1),
            bits(s.x2),
            bits(s.y2),
            bits(s.startDir),
            bits(s.endDir)};
  }

  // An entry for ends `members` (ascending) of alike segments.
  CrowdEntry NewEntry(const std::vector<int>& members) {
    const int e = members.front();
    const Segment& segment = segments_[static_cast<std::size_t>(e / 2)];
    CrowdEntry entry;
    entry.x = e % 2 == 0 ? segment.x1 : segment.x2;
    entry.y = e % 2 == 0 ? segment.y1 : segment.y2;
    entry.leave = Leave(e);
    entry.first = e / 2;
    entry.next = static_cast<int>(members_.size());
    for (const int member : members) members_.push_back(member / 2);
    entry.end = static_cast<int>(members_.size());
    return entry;
  }

  void BuildCrowd(std::vector<int> ends) {
    Crowd& crowd = crowds_.emplace_back();
    // Alike ends side by side, lowest segment first.
    std::vector<std::pair<LinkKey, int>> keyed;
    keyed.reserve(ends.size());
    for (const int e : ends) keyed.emplace_back(KeyOf(e), e);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size();) {
      std::size_t j = i;
      ends.clear();
      for (; j < keyed.size() && keyed[j].first == keyed[i].first; ++j) {
        ends.push_back(keyed[j].second);
      }
      const CrowdEntry entry = NewEntry(ends);
      if (entry.leave >= 0 && entry.leave <= 360) {
        crowd.entries.push_back(entry);
      } else {
        crowd.unordered.push_back(entry);
      }
      i = j;
    }
    if (crowd.entries.empty()) return;
    crowd.leafOf.resize(crowd.entries.size());
    // Room for the parts down to the deepest leaf.
    std::size_t parts = 1;
    for (std::size_t count = crowd.entries.size(); count > kLeafSize; count = (count + 1) / 2) {
      parts = 2 * parts + 1;
    }
    crowd.parts.resize(parts);
    Divide(crowd, 0, 0, static_cast<int>(crowd.entries.size()));
  }

  // Makes `part` the part of entries [begin, end), halving it down to leaves.
  void Divide(Crowd& crowd, std::size_t part, int begin, int end) {
    CrowdPart bounds;
    bounds.begin = begin;
    bounds.end = end;
    bounds.alive = end - begin;
    const CrowdEntry& any = crowd.entries[static_cast<std::size_t>(begin)];
    bounds.xMin = bounds.xMax = any.x;
    bounds.yMin = bounds.yMax = any.y;
    bounds.leaveMin = bounds.leaveMax = any.leave;
    bounds.lowestFirst = any.first;
    for (int p = begin; p < end; ++p) {
      const CrowdEntry& entry = crowd.entries[static_cast<std::size_t>(p)];
      bounds.xMin = std::min(bounds.xMin, entry.x);
      bounds.xMax = std::max(bounds.xMax, entry.x);
      bounds.yMin = std::min(bounds.yMin, entry.y);
      bounds.yMax = std::max(bounds.yMax, entry.y);
      bounds.leaveMin = std::min(bounds.leaveMin, entry.leave);
      bounds.leaveMax = std::max(bounds.leaveMax, entry.leave);
      bounds.lowestFirst = std::min(bounds.lowestFirst, entry.first);
    }
    bounds.leaf = static_cast<std::size_t>(end - begin) <= kLeafSize;
    crowd.parts[part] = bounds;
    if (bounds.leaf) {
      for (int p = begin; p < end; ++p) {
        crowd.leafOf[static_cast<std::size_t>(p)] = static_cast<int>(part);
      }
      return;
    }
    const double xSpread = (static_cast<double>(bounds.xMax) - bounds.xMin) / tolerance_;
    const double ySpread = (static_cast<double>(bounds.yMax) - bounds.yMin) / tolerance_;
    const double leaveSpread =
        (static_cast<double>(bounds.leaveMax) - bounds.leaveMin) / kDegreesPerTolerance;
    float CrowdEntry::*axis = &CrowdEntry::leave;
    if (xSpread > ySpread && xSpread > leaveSpread) axis = &CrowdEntry::x;
    if (ySpread > xSpread && ySpread > leaveSpread) axis = &CrowdEntry::y;
    const int middle = begin + (end - begin) / 2;
    std::nth_element(
        crowd.entries.begin() + begin, crowd.entries.begin() + middle, crowd.entries.begin() + end,
        [axis](const CrowdEntry& a, const CrowdEntry& b) { return a.*axis < b.*axis; });
    Divide(crowd, 2 * part + 1, begin, middle);
    Divide(crowd, 2 * part + 2, middle, end);
  }

  // The entry's lowest unused segment, or -1 when all are used.
  int Front(CrowdEntry& entry, const std::vector<char>& used) const {
    while (entry.next < entry.end &&
           used[static_cast<std::size_t>(members_[static_cast<std::size_t>(entry.next)])]) {
      ++entry.next;
    }
    return entry.next < entry.end ? members_[static_cast<std::size_t>(entry.next)] : -1;
  }

  // How far `coordinate` lies from [low, high]: no value in it lies nearer.
  static double Outside(float low, float high, float coordinate) {
    if (low <= coordinate && coordinate <= high) return 0;
    return std::min(std::fabs(static_cast<double>(low) - coordinate),
                    std::fabs(static_cast<double>(high) - coordinate));
  }

  // The smallest angle from `arrive` to a direction in [low, high], both in
  // [0, 360], as exact doubles.
  static double Apart(float low, float high, float arrive) {
    if (low <= arrive && arrive <= high) return 0;
    const auto apart = [arrive](float leave) {
      const double d = std::fabs(static_cast<double>(leave) - arrive);
      return std::min(d, 360 - d);
    };
    return std::min(apart(low), apart(high));
  }

  // Whether no end turning into a direction in [low, high], the lowest of
  // them segment `lowestFirst`, can beat `best`. Equal bounds give the
  // turn exactly, so that a tie is settled by segment number.
  static bool CannotBeat(float low, float high, int lowestFirst, float arrive,
                         const Candidate& best) {
    if (!(arrive >= 0 && arrive <= 360)) return false;
    if (std::bit_cast<std::uint32_t>(low) == std::bit_cast<std::uint32_t>(high)) {
      const float turn = AngleGap(low, arrive);
      return turn > best.gap ||
             (turn == best.gap && best.segment >= 0 && lowestFirst > best.segment);
    }
    return Apart(low, high, arrive) - kTurnSlack > best.gap;
  }

  template <typename Consider>
  void Search(Crowd& crowd, std::size_t part, float x, float y, float arrive,
              const std::vector<char>& used, const Candidate& best, Consider& consider) const {
    const CrowdPart& bounds = crowd.parts[part];
    const double dx = Outside(bounds.xMin, bounds.xMax, x);
    const double dy = Outside(bounds.yMin, bounds.yMax, y);
    if (bounds.alive == 0 || dx * dx + dy * dy >= reach_ * reach_ ||
        CannotBeat(bounds.leaveMin, bounds.leaveMax, bounds.lowestFirst, arrive, best)) {
      return;
    }
    if (bounds.leaf) {
      for (int p = bounds.begin; p < bounds.end; ++p) {
        CrowdEntry& entry = crowd.entries[static_cast<std::size_t>(p)];
        // Measured as Fit measures: an end beyond the tolerance here may
        // still link by its other end, and is offered from there.
        if (entry.next == entry.end ||
            !(PointDistance(MakePoint(entry.x, entry.y), MakePoint(x, y)) < tolerance_) ||
            CannotBeat(entry.leave, entry.leave, entry.first, arrive, best)) {
          continue;
        }
        const int k = Front(entry, used);
        if (k < 0) {
          Spend(crowd, p);
        } else {
          consider(k);
        }
      }
      return;
    }
    std::size_t near = 2 * part + 1, far = 2 * part + 2;
    const CrowdPart& a = crowd.parts[near];
    const CrowdPart& b = crowd.parts[far];
    if (Apart(b.leaveMin, b.leaveMax, arrive) < Apart(a.leaveMin, a.leaveMax, arrive)) {
      std::swap(near, far);
    }
    Search(crowd, near, x, y, arrive, used, best, consider);
    Search(crowd, far, x, y, arrive, used, best, consider);
  }

  // Entry p offers no segment any more.
  static void Spend(Crowd& crowd, int p) {
    for (int part = crowd.leafOf[static_cast<std::size_t>(p)];; part = (part - 1) / 2) {
      --crowd.parts[static_cast<std::size_t>(part)].alive;
      if (part == 0) break;
    }
  }

  template <typename Consider>
  void Walk(Crowd& crowd, float x, float y, float arrive, const std::vector<char>& used,
            const Candidate& best, Consider& consider) const {
    for (CrowdEntry& entry : crowd.unordered) {
      if (!Within(entry.x, entry.y, x, y)) continue;
      const int k = Front(entry, used);
      if (k >= 0) consider(k);
    }
    if (!crowd.entries.empty()) Search(crowd, 0, x, y, arrive, used, best, consider);
  }

  // Below 2^36 cells from the origin, cell numbers and the reach around a
  // point are exact to far better than the 1 % margin in reach_; beyond it
  // floats lie more than 2^14 tolerances apart.
  static constexpr double kCellLimit = 68719476736.0;  // 2^36
  static constexpr std::int64_t kExactCell = std::int64_t{1} << 40;

  std::int64_t Cell(float coordinate) const {
    const double cell = Floor(static_cast<double>(coordinate) / cellSize_);
    if (std::fabs(cell) < kCellLimit) return static_cast<std::int64_t>(cell);
    return kExactCell + std::bit_cast<std::uint32_t>(coordinate);
  }

  // The cells a point within the tolerance of `coordinate` may lie in.
  std::array<std::int64_t, 2> CellRange(float coordinate) const {
    const double c = coordinate;
    const double low = Floor((c - reach_) / cellSize_);
    const double high = Floor((c + reach_) / cellSize_);
    // The coordinate's own cell lies between the two, so it is within the
    // limit when they are.
    if (!(std::fabs(low) < kCellLimit && std::fabs(high) < kCellLimit)) {
      const std::int64_t own = Cell(coordinate);
      if (own >= kExactCell) return {own, own};
    }
    return {static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)};
  }

  std::size_t BucketOf(int op, std::int64_t kx, std::int64_t ky) const {
    std::uint64_t h = static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(ky) * 0xC2B2AE3D27D4EB4Full + static_cast<std::uint64_t>(op);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & mask_;
  }

  const std::vector<Segment>& segments_;  // read while the grid is built
  double tolerance_;
  double cellSize_;
  double reach_;
  bool joins_;  // a tolerance of 0 or less joins nothing
  std::size_t mask_ = 0;
  std::vector<Bucket> buckets_;
  std::vector<End> ends_;  // each bucket's end points, in segment order
  std::vector<Crowd> crowds_;
  std::vector<int> members_;  // the segments of each crowd entry, ascending
};

// Step 3. Walks the segments in list order; each unused one heads a route
// and, unless it is a polyline, draws the closest-fitting unused segment of
// its group at either end (at its start only while the head alone forms the
// route), again and again from the end of the segment drawn last. Among
// segments with an end within the tolerance, the smallest turn wins, the
// first in list order on ties.
std::vector<ChainLink> ChainSegments(JobModel& model, std::vector<Segment>& segments) {
  PathTable& table = model.PathTable;
  const double tolerance = model.PointTolerance;
  EndPointGrid grid(segments, model.PointTolerance);
  std::vector<char> used(segments.size(), 0);
  std::vector<ChainLink> chain;
  chain.reserve(segments.size());
  for (std::size_t h = 0; h < segments.size(); ++h) {
    if (used[h]) continue;
    used[h] = 1;
    chain.push_back({static_cast<int>(h), true});
    if (KindOf(table, segments[h]) == SegmentKind::Polyline) continue;
    const int op = segments[h].op;
    int current = static_cast<int>(h);
    bool headAlone = true;
    while (true) {
      const Segment& last = segments[static_cast<std::size_t>(current)];
      Candidate best;
      const auto consider = [&](int k) {
        const Segment& next = segments[static_cast<std::size_t>(k)];
        if (next.op != op) return;  // met in a shared bucket
        const Candidate fit = Fit(next, last, headAlone, tolerance);
        if (Beats(fit.gap, k, best)) best = {k, fit.way, fit.gap};
      };
      grid.Offer(op, last.x2, last.y2, last.endDir, used, best, consider);
      if (headAlone) {
        grid.Offer(op, last.x1, last.y1, Opposite(last.startDir), used, best, consider);
      }
      if (best.segment < 0) break;

      Segment& next = segments[static_cast<std::size_t>(best.segment)];
      if (best.way >= 3) ReverseSegment(table, segments[h]);
      if (best.way == 2 || best.way == 4) ReverseSegment(table, next);
      used[static_cast<std::size_t>(best.segment)] = 1;
      chain.push_back({best.segment, false});
      PathRecord& start = table[next.first];
      if (StartsSegment(start, SegmentKind::Line) && start.GeomA == 0 && start.GeomB == 0) {
        start.GeomA = next.startDir;
      }
      current = best.segment;
      headAlone = false;
    }
  }
  return chain;
}

// Step 5: the records in chain order; a route's first record gets Mark -8,
// every other segment's first record Mark 0. Step 6, in the same pass: every
// record with Mark -8 starts a route that runs to the record before the next
// one; `starts` gets the places in the order where routes start.
//
// Every record of a route takes the tool, D value, compensation and spindle
// speed of the route's first record. Ordering the routes later leaves their
// records together, the first in front, so the values are given here, while
// the records are visited much as they lie in the table. `markers` gets the
// records of Kind -4 or 4, which take their sequences once the routes are
// ordered.
std::vector<int> ChainOrder(JobModel& model, const std::vector<Segment>& segments,
                            const std::vector<ChainLink>& chain, std::vector<int>& starts,
                            std::vector<int>& markers) {
  PathTable& table = model.PathTable;
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(table.Count()));
  starts.clear();
  markers.clear();
  int head = 0;
  for (const ChainLink& link : chain) {
    const Segment& segment = segments[static_cast<std::size_t>(link.segment)];
    SetMark(table[segment.first], link.head ? RecordMark::RouteStart : RecordMark::None);
    for (int n = segment.first; n <= std::min(segment.last, table.Count()); ++n) {
      PathRecord& record = table[n];
      if (KindOf(record) == SegmentKind::Marker) markers.push_back(n);
      if (IsRouteStart(record)) {
        starts.push_back(static_cast<int>(order.size()));
        head = n;
      } else {
        const PathRecord& first = table[head];
        record.ToolNumber = first.ToolNumber;
        record.DValue = first.DValue;
        record.Compensation = first.Compensation;
        record.Spindle = first.Spindle;
      }
      order.push_back(n);
    }
  }
  return order;
}

// Place after the last of route r, with the routes starting at `starts`.
int RouteEnd(const std::vector<int>& starts, std::size_t r, const std::vector<int>& order) {
  return r + 1 < starts.size() ? starts[r + 1] : static_cast<int>(order.size());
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

// The routes' first points by the cells of a grid, so that the nearest route
// not yet placed is found by looking at the cells around a point ring by
// ring, nearest first. Column and row edges are taken from a sample of the
// points themselves, so that cells hold a few points each however the points
// are spread, and a far stray point does not squeeze the rest into one cell.
// A cell keeps its routes still to be placed at its front. Once no unplaced
// route can lie beyond the rings looked at nearer than the nearest found,
// the search ends; a route exactly as far is still looked for, which keeps
// the plain search's choice on ties (lowest route number). The grid is
// rebuilt over the routes left whenever three in four of them have been
// placed, so that the search does not wade through emptied cells. Points
// with a coordinate that is not finite stay out of it: their distance is
// never below that of a finite point. Where a cell is crowded, as when
// outlines are drawn over one another, the routes that start at one point
// become one item, the lowest of them not yet placed, with the others
// waiting behind it in route order.
class RouteStartIndex {
 public:
  explicit RouteStartIndex(std::vector<PointXY> starts)
      : starts_(std::move(starts)),
        placed_(starts_.size(), 0),
        cellOf_(starts_.size(), -1),
        slotOf_(starts_.size(), -1) {
    items_.reserve(starts_.size());
    for (std::size_t r = 0; r < starts_.size(); ++r) {
      const PointXY& p = starts_[r];
      if (std::isfinite(p.X) && std::isfinite(p.Y)) {
        items_.push_back({static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<int>(r)});
      } else {
        unbounded_.push_back(static_cast<int>(r));
      }
    }
    Build();
  }

  // The route whose first point is nearest to `from`; it is then placed.
  int TakeNearest(PointXY from) {
    Best best;
    if (std::isfinite(from.X) && std::isfinite(from.Y)) {
      if (waiting_ > 0) Search(from, best);
      if (best.route < 0) {
        for (int route : unbounded_)
          Consider(route, starts_[static_cast<std::size_t>(route)], from, best);
      }
    } else {
      for (std::size_t route = 0; route < starts_.size(); ++route) {
        Consider(static_cast<int>(route), starts_[route], from, best);
      }
    }
    Place(best.route);
    return best.route;
  }

 private:
  struct Best {
    double distance = 0;
    int route = -1;
  };
  struct Item {
    float x = 0, y = 0;  // the route's first point
    int route = 0;
  };
  struct Cell {
    int begin = 0;    // first item
    int waiting = 0;  // items still to be placed, at the front
  };

  static constexpr int kPointsPerCell = 1;
  static constexpr int kCrowdedCell = 64;
  static constexpr std::size_t kSamplesPerEdge = 8;

  // Edges splitting the items' coordinates along `axis` into about `parts`
  // runs of equal length, from an evenly spaced sample of them; equal edges
  // are kept once. A coordinate lies in the run numbered by the edges at or
  // below it.
  static std::vector<float> Edges(const std::vector<Item>& items, float Item::*axis, int parts) {
    std::vector<float> sample;
    const std::size_t wanted = kSamplesPerEdge * static_cast<std::size_t>(parts);
    const std::size_t stride = std::max<std::size_t>(1, items.size() / wanted);
    for (std::size_t i = 0; i < items.size(); i += stride) sample.push_back(items[i].*axis);
    std::sort(sample.begin(), sample.end());
    std::vector<float> edges;
    for (int part = 1; part < parts; ++part) {
      const float edge =
          sample[sample.size() * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts)];
      if (edge > sample.front() && (edges.empty() || edge > edges.back())) edges.push_back(edge);
    }
    return edges;
  }

  // The number of edges at or below the value, as std::upper_bound counts
  // them, without a branch to guess wrong at each halving: every point of
  // the grid is banded twice, and the guesses cost more than the halvings.
  static int Band(const std::vector<float>& edges, double value) {
    if (edges.empty()) return 0;
    // `base` ends at the last edge at or below the value, or at the first.
    const float* base = edges.data();
    for (std::size_t count = edges.size(); count > 1; count -= count / 2) {
      base = value < static_cast<double>(base[count / 2]) ? base : base + count / 2;
    }
    return static_cast<int>(base - edges.data()) + (value < static_cast<double>(*base) ? 0 : 1);
  }

  void Build() {
    std::erase_if(
        items_, [this](const Item& item) { return placed_[static_cast<std::size_t>(item.route)]; });
    builtWith_ = waiting_ = static_cast<int>(items_.size());
    if (items_.empty()) return;
    const int cells = std::max(1, waiting_ / kPointsPerCell);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    xEdges_ = Edges(items_, &Item::x, side);
    yEdges_ = Edges(items_, &Item::y, side);
    // Points along a line leave one direction few edges; the other then takes more.
    if (static_cast<int>(xEdges_.size()) + 1 < side) {
      yEdges_ = Edges(items_, &Item::y, cells / static_cast<int>(xEdges_.size() + 1));
    } else if (static_cast<int>(yEdges_.size()) + 1 < side) {
      xEdges_ = Edges(items_, &Item::x, cells / static_cast<int>(yEdges_.size() + 1));
    }
    columns_ = static_cast<int>(xEdges_.size()) + 1;
    rows_ = static_cast<int>(yEdges_.size()) + 1;

    // A counting sort of the items by cell.
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, {});
    for (const Item& item : items_) {
      const int cell = Band(yEdges_, item.y) * columns_ + Band(xEdges_, item.x);
      cellOf_[static_cast<std::size_t>(item.route)] = cell;
      ++cells_[static_cast<std::size_t>(cell) + 1].begin;
    }
    for (std::size_t c = 1; c < cells_.size(); ++c) cells_[c].begin += cells_[c - 1].begin;
    std::vector<Item> sorted(items_.size());
    for (const Item& item : items_) {
      Cell& cell = cells_[static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(item.route)])];
      const int slot = cell.begin + cell.waiting++;
      sorted[static_cast<std::size_t>(slot)] = item;
      slotOf_[static_cast<std::size_t>(item.route)] = slot;
    }
    items_ = std::move(sorted);
    if (grouped_) return;
    for (std::size_t c = 0; c + 1 < cells_.size(); ++c) {
      if (cells_[c].waiting <= kCrowdedCell) continue;
      GroupAlikePoints();
      Build();
      return;
    }
  }

  // Of the routes that start at one point only the lowest stays an item;
  // each of the others waits behind the one before it.
  void GroupAlikePoints() {
    grouped_ = true;
    nextAtPoint_.assign(starts_.size(), -1);
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      if (a.x != b.x) return a.x < b.x;
      if (a.y != b.y) return a.y < b.y;
      return a.route < b.route;
    });
    std::vector<Item> fronts;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      if (i > 0 && item.x == items_[i - 1].x && item.y == items_[i - 1].y) {
        nextAtPoint_[static_cast<std::size_t>(items_[i - 1].route)] = item.route;
        cellOf_[static_cast<std::size_t>(item.route)] = -1;
      } else {
        fronts.push_back(item);
      }
    }
    items_ = std::move(fronts);
  }

  void Consider(int route, PointXY start, PointXY from, Best& best) const {
    if (placed_[static_cast<std::size_t>(route)]) return;
    const double distance = PointDistance(from, start);
    if (Nearer(distance, route, best.distance, best.route)) best = {distance, route};
  }

  void SearchCell(int column, int row, PointXY from, Best& best) const {
    const Cell& cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(column)];
    for (int i = cell.begin; i < cell.begin + cell.waiting; ++i) {
      const Item& item = items_[static_cast<std::size_t>(i)];
      const double distance = PointDistance(from, MakePoint(item.x, item.y));
      if (Nearer(distance, item.route, best.distance, best.route)) best = {distance, item.route};
    }
  }

  // No point beyond an edge is nearer than this, measured as the points
  // themselves are; 0 where `from` lies on the far side of the edge.
  static double Beyond(PointXY from, double edge, bool alongX, bool below) {
    const double at = alongX ? from.X : from.Y;
    if (below ? at <= edge : at >= edge) return 0;
    return alongX ? PointDistance(from, MakePoint(edge, from.Y))
                  : PointDistance(from, MakePoint(from.X, edge));
  }

  void Search(PointXY from, Best& best) const {
    const int column = Band(xEdges_, from.X);
    const int row = Band(yEdges_, from.Y);
    for (int ring = 0;; ++ring) {
      const int left = column - ring, right = column + ring;
      const int bottom = row - ring, top = row + ring;
      const int x0 = std::max(left, 0), x1 = std::min(right, columns_ - 1);
      const int y0 = std::max(bottom + 1, 0), y1 = std::min(top - 1, rows_ - 1);
      if (bottom >= 0) {
        for (int x = x0; x <= x1; ++x) SearchCell(x, bottom, from, best);
      }
      if (ring > 0 && top < rows_) {
        for (int x = x0; x <= x1; ++x) SearchCell(x, top, from, best);
      }
      if (left >= 0) {
        for (int y = y0; y <= y1; ++y) SearchCell(left, y, from, best);
      }
      if (ring > 0 && right < columns_) {
        for (int y = y0; y <= y1; ++y) SearchCell(right, y, from, best);
      }
      // Cells not yet looked at lie beyond one of the four sides.
      double bound = std::numeric_limits<double>::infinity();
      bool more = false;
      if (left > 0) {
        more = true;
        bound =
            std::min(bound, Beyond(from, xEdges_[static_cast<std::size_t>(left - 1)], true, true));
      }
      if (right < columns_ - 1) {
        more = true;
        bound =
            std::min(bound, Beyond(from, xEdges_[static_cast<std::size_t>(right)], true, false));
      }
      if (bottom > 0) {
        more = true;
        bound = std::min(bound,
                         Beyond(from, yEdges_[static_cast<std::size_t>(bottom - 1)], false, true));
      }
      if (top < rows_ - 1) {
        more = true;
        bound = std::min(bound, Beyond(from, yEdges_[static_cast<std::size_t>(top)], false, false));
      }
      if (!more || (best.route >= 0 && bound > best.distance)) return;
    }
  }

  void Place(int route) {
    placed_[static_cast<std::size_t>(route)] = 1;
    const int cellNumber = cellOf_[static_cast<std::size_t>(route)];
    if (cellNumber < 0) return;
    const int slot = slotOf_[static_cast<std::size_t>(route)];
    cellOf_[static_cast<std::size_t>(route)] = -1;
    // The next route at the same point takes the item's place.
    int next = grouped_ ? nextAtPoint_[static_cast<std::size_t>(route)] : -1;
    while (next >= 0 && placed_[static_cast<std::size_t>(next)]) {
      next = nextAtPoint_[static_cast<std::size_t>(next)];
    }
    if (next >= 0) {
      items_[static_cast<std::size_t>(slot)].route = next;
      cellOf_[static_cast<std::size_t>(next)] = cellNumber;
      slotOf_[static_cast<std::size_t>(next)] = slot;
      return;
    }
    Cell& cell = cells_[static_cast<std::size_t>(cellNumber)];
    const int last = cell.begin + --cell.waiting;
    std::swap(items_[static_cast<std::size_t>(slot)], items_[static_cast<std::size_t>(last)]);
    slotOf_[static_cast<std::size_t>(items_[static_cast<std::size_t>(slot)].route)] = slot;
    if (--waiting_ > builtWith_ / 4 || waiting_ == 0) return;
    Build();
  }

  std::vector<PointXY> starts_;  // by route number
  std::vector<char> placed_;
  std::vector<int> cellOf_;             // grid cell of each route; -1 outside the grid
  std::vector<int> slotOf_;             // place of each route in items_
  std::vector<Item> items_;             // the routes in the grid, cell by cell
  std::vector<int> unbounded_;          // routes whose first point is not finite
  std::vector<float> xEdges_, yEdges_;  // where columns and rows begin, the first left out
  std::vector<Cell> cells_;             // row by row
  int columns_ = 0, rows_ = 0;
  int builtWith_ = 0;  // routes in the grid when it was built
  int waiting_ = 0;    // routes in the grid not yet placed
  bool grouped_ = false;
  std::vector<int> nextAtPoint_;  // once grouped: the next route at the same point, or -1
};

// Step 7: from the part's far corner, each place takes the route not yet
// placed whose first point is nearest to the end of the route placed last.
std::vector<int> NearestRouteOrder(const JobModel& model, const std::vector<int>& order,
                                   const std::vector<int>& starts) {
  std::vector<PointXY> firstPoints(starts.size());
  std::vector<PointXY> lastPoints(starts.size());
  for (std::size_t r = 0; r < starts.size(); ++r) {
    firstPoints[r] = PointOf(model.PathTable[order[starts[r]]]);
    lastPoints[r] = PointOf(model.PathTable[order[RouteEnd(starts, r, order) - 1]]);
  }
  RouteStartIndex index(std::move(firstPoints));
  std::vector<int> routes;
  routes.reserve(starts.size());
  PointXY from = MakePoint(model.Extent.Width[5], model.Extent.Height[5]);
  for (std::size_t place = 0; place < starts.size(); ++place) {
    const int route = index.TakeNearest(from);
    routes.push_back(route);
    from = lastPoints[static_cast<std::size_t>(route)];
  }
  return routes;
}

// Step 8: the routes in that order. `starts` becomes the places where they
// now start: each route still begins with its only Mark -8 record.
std::vector<int> RoutesInOrder(const std::vector<int>& order, std::vector<int>& starts,
                               const std::vector<int>& routes) {
  std::vector<int> reordered;
  reordered.reserve(order.size());
  std::vector<int> newStarts;
  newStarts.reserve(routes.size());
  for (int route : routes) {
    const auto r = static_cast<std::size_t>(route);
    newStarts.push_back(static_cast<int>(reordered.size()));
    reordered.insert(reordered.end(), order.begin() + starts[r],
                     order.begin() + RouteEnd(starts, r, order));
  }
  starts = std::move(newStarts);
  return reordered;
}

// Step 9: a marker takes the sequence of the route it starts (the record
// two places on); then the routes are ordered by ascending sequence, equal
// sequences (0 included) keeping their order. The routes' records already
// carry their first record's tool values (step 5).
//
// A polyline after a start marker needs no turning round here: chaining has
// already turned round every polyline it linked by its end point, so such a
// polyline starts where the marker ends.
std::vector<int> OrderBySequence(JobModel& model, const std::vector<int>& order,
                                 std::vector<int> starts, const std::vector<int>& markers) {
  PathTable& table = model.PathTable;
  if (!markers.empty()) {
    std::vector<char> isMarker(static_cast<std::size_t>(table.Slots()), 0);
    for (int n : markers) isMarker[static_cast<std::size_t>(n)] = 1;
    // In order of place, so that each marker reads the sequence two places
    // on before a marker there has taken a new one.
    for (std::size_t place = 0; place + 2 < order.size(); ++place) {
      if (!isMarker[static_cast<std::size_t>(order[place])]) continue;
      table[order[place]].Sequence = table[order[place + 2]].Sequence;
    }
  }

  // A counting sort on the sequence numbers, over the range they span,
  // keeps equal ones in order.
  std::vector<std::int16_t> sequences(starts.size());
  for (std::size_t r = 0; r < starts.size(); ++r) sequences[r] = table[order[starts[r]]].Sequence;
  const auto [lowest, highest] = std::minmax_element(sequences.begin(), sequences.end());
  const int low = sequences.empty() ? 0 : *lowest;
  const int span = sequences.empty() ? 0 : *highest - low + 1;
  std::vector<int> firstOfSequence(static_cast<std::size_t>(span) + 1, 0);
  for (const std::int16_t sequence : sequences) ++firstOfSequence[sequence - low + 1];
  for (std::size_t i = 1; i < firstOfSequence.size(); ++i) {
    firstOfSequence[i] += firstOfSequence[i - 1];
  }
  std::vector<int> routes(starts.size());
  for (std::size_t r = 0; r < starts.size(); ++r) {
    routes[firstOfSequence[sequences[r] - low]++] = static_cast<int>(r);
  }
  return RoutesInOrder(order, starts, routes);
}

}  // namespace

bool ChainAndOrderRoutes(JobContext& job, JobModel& model) {
  // Progress and the Stop button between steps.
  const auto goOn = [&job] {
    job.SetMeter(2, job.Meter(2) + 5);
    return !job.EndIfStopAsked();
  };
  if (!goOn()) return false;
  const int listedFirst = PlaceStartMarkers(model);
  if (!goOn()) return false;
  std::vector<Segment> segments = ListSegments(model, listedFirst);
  if (!goOn()) return false;
  const std::vector<ChainLink> chain = ChainSegments(model, segments);
  if (!goOn()) return false;
  model.PathTable.DropTrailingEmptySlot();  // step 4
  if (!goOn()) return false;
  std::vector<int> starts;
  std::vector<int> markers;
  std::vector<int> order = ChainOrder(model, segments, chain, starts, markers);
  // Steps 5 and 6 in one: the meter still moves once for each.
  if (!goOn() || !goOn()) return false;
  const std::vector<int> routes = NearestRouteOrder(model, order, starts);
  if (!goOn()) return false;
  order = RoutesInOrder(order, starts, routes);
  if (!goOn()) return false;
  model.PathTable.KeepInOrder(OrderBySequence(model, order, std::move(starts), markers));
  return goOn();
}

}  // namespace varnolith
