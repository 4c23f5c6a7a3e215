// Route chaining and ordering done the plain way: each step as the rules
// read, with pairwise searches and record-by-record table edits. Quadratic
// on purpose; the tests hold the stage's indexed searches against it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/model/angle_arc.h"
#include "core/model/job_model.h"

namespace varnolith::plain {

struct Segment {
  int first = 0, last = 0;
  float startDir = 0, endDir = 0;
  int kind = 0;
  bool used = false;
};

inline float WholeTurn(float a) {
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return a;
}

inline float HalfTurn(float a) {
  a += 180;
  if (a >= 360) a -= 360;
  return a;
}

inline double Distance(const PathRecord& a, const PathRecord& b) {
  return PointDistance(MakePoint(a.X, a.Y), MakePoint(b.X, b.Y));
}

inline double Distance(const PathRecord& a, double x, double y) {
  return PointDistance(MakePoint(a.X, a.Y), MakePoint(x, y));
}

inline void ReversePolyline(std::vector<PathRecord>& t, int first, int last, float bulgeBefore) {
  std::vector<PathRecord> old(t.begin() + first, t.begin() + last + 1);
  const int count = last - first + 1;
  for (int i = 0; i < count; ++i) {
    const int from = count - 1 - i;  // old position of the record placed at i
    t[first + i] = old[from];
    t[first + i].GeomB = from > 0 ? -old[from - 1].GeomB : bulgeBefore;
  }
  t[first].Kind = -5;
  t[last].Kind = 5;
  t[first].GCode = old[0].GCode;
}

inline void Reverse(std::vector<PathRecord>& t, Segment& s) {
  if (s.kind == 3) {
    std::swap(t[s.first].X, t[s.first + 1].X);
    std::swap(t[s.first].Y, t[s.first + 1].Y);
    std::swap(t[s.first + 1].GeomA, t[s.first + 1].GeomB);
    t[s.first + 1].Mark = static_cast<std::int16_t>(t[s.first + 1].Mark == 0 ? -1 : 0);
  } else if (s.kind == 5) {
    ReversePolyline(t, s.first, s.last, 0);
  }
  const float newStart = HalfTurn(s.endDir);
  const float newEnd = HalfTurn(s.startDir);
  s.startDir = newStart;
  s.endDir = newEnd;
  if (s.kind != 3 && s.kind != 5) {
    const PathRecord first = t[s.first];
    t[s.first] = t[s.last];
    t[s.last] = first;
    std::swap(t[s.first].Kind, t[s.last].Kind);
    t[s.first].GeomA = newStart;
    if (s.kind == 4) t[s.first].GeomB = -1;
  }
}

// Routes from the Mark -8 records: first and last record numbers.
inline std::vector<std::pair<int, int>> Routes(const std::vector<PathRecord>& t, int count) {
  std::vector<std::pair<int, int>> routes;
  for (int n = 1; n <= count; ++n) {
    if (t[n].Mark != -8) continue;
    int last = n;
    while (last + 1 <= count && t[last + 1].Mark != -8) ++last;
    routes.push_back({n, last});
  }
  return routes;
}

inline void ChainAndOrderRoutes(JobModel& model) {
  const std::span<const PathRecord> records = model.PathTable.Records();
  std::vector<PathRecord> t(1);
  t.insert(t.end(), records.begin(), records.end());
  int count = model.PathTable.Count();

  // 1: tapered heads with their next record; the record moved into the
  // freed place is not tested.
  for (int i = 1; i <= count; ++i) {
    if (t[i].Kind != -4) continue;
    const int removed = i < count ? 2 : 1;
    t.erase(t.begin() + i, t.begin() + i + removed);
    count -= removed;
  }
  for (int j = 1; j <= 8; ++j) {
    int left = 0;
    for (int n = 1; n <= count; ++n) {
      if (t[n].OpNumber == j && (left == 0 || t[n].X < t[left].X)) left = n;
    }
    if (left == 0 || count < 2) continue;
    PathRecord a = t[left];
    a.Kind = -4;
    PathRecord c = t[left];
    c.X = a.X - 1;
    c.Kind = 4;
    t.insert(t.begin() + 1, {a, c});
    count += 2;
  }

  // 2
  std::vector<Segment> segs;
  for (int i = 0; i < count; ++i) {
    if (t[i].Kind >= 0 || t[i + 1].Kind < 0) continue;
    Segment s{i, i + 1, 0, 0, -t[i].Kind, false};
    while (s.last + 1 <= count && t[s.last + 1].Kind >= 0) ++s.last;
    if (s.kind == 3) {
      s.startDir = WholeTurn(t[i + 1].GeomA - 90);
      s.endDir = WholeTurn(t[i + 1].GeomB - 90);
    } else {
      s.startDir = s.endDir = VectorAngle(t[i].Y, t[s.last].Y, t[i].X, t[s.last].X);
      if (s.kind == 1 || s.kind == 5) t[i].GeomA = s.startDir;
    }
    segs.push_back(s);
  }

  // 3
  std::vector<std::pair<int, bool>> chain;
  for (std::size_t h = 0; h < segs.size(); ++h) {
    if (segs[h].used) continue;
    segs[h].used = true;
    chain.push_back({static_cast<int>(h), true});
    if (std::abs(t[segs[h].first].Kind) == 5) continue;
    const int op = t[segs[h].first].OpNumber;
    std::size_t cur = h;
    bool firstTime = true;
    for (;;) {
      const PathRecord& sPoint = t[segs[cur].first];
      const PathRecord& ePoint = t[segs[cur].last];
      float bestGap = 360;
      int best = -1, bestCase = 0;
      for (std::size_t k = 0; k < segs.size(); ++k) {
        if (segs[k].used || t[segs[k].first].OpNumber != op) continue;
        const double d1 = Distance(t[segs[k].first], ePoint);
        const double d2 = Distance(t[segs[k].last], ePoint);
        const double d3 = Distance(t[segs[k].first], sPoint);
        const double d4 = Distance(t[segs[k].last], sPoint);
        const double tol = model.PointTolerance;
        const double d[4] = {d1, d2, d3, d4};
        int which = 0;
        for (int i = 0; i < (firstTime ? 4 : 2); ++i) {
          if (d[i] < tol && (which == 0 || d[i] < d[which - 1])) which = i + 1;
        }
        float gap = 360;
        if (which == 1) gap = AngleGap(segs[k].startDir, segs[cur].endDir);
        if (which == 2) gap = AngleGap(HalfTurn(segs[k].endDir), segs[cur].endDir);
        if (which == 3) gap = AngleGap(segs[k].startDir, HalfTurn(segs[cur].startDir));
        if (which == 4) gap = AngleGap(HalfTurn(segs[k].endDir), HalfTurn(segs[cur].startDir));
        if (gap < bestGap) {
          bestGap = gap;
          best = static_cast<int>(k);
          bestCase = which;
        }
      }
      if (best < 0) break;
      if (bestCase == 3 || bestCase == 4) Reverse(t, segs[h]);
      if (bestCase == 2 || bestCase == 4) Reverse(t, segs[best]);
      segs[best].used = true;
      chain.push_back({best, false});
      PathRecord& kFirst = t[segs[best].first];
      if (kFirst.Kind == -1 && kFirst.GeomA == 0 && kFirst.GeomB == 0) {
        kFirst.GeomA = segs[best].startDir;
      }
      cur = static_cast<std::size_t>(best);
      firstTime = false;
    }
  }

  // 4
  if (count > 0 && t[count].Kind == 0) --count;

  // 5
  std::vector<PathRecord> w(1);
  for (const auto& [index, head] : chain) {
    const Segment& s = segs[index];
    const std::size_t at = w.size();
    for (int n = s.first; n <= s.last && n <= count; ++n) w.push_back(t[n]);
    w[at].Mark = head ? -8 : 0;
  }
  count = static_cast<int>(w.size()) - 1;

  // 6, 7
  const auto routes = Routes(w, count);
  std::vector<bool> taken(routes.size(), false);
  std::vector<int> order;
  double cx = model.Extent.Width[5], cy = model.Extent.Height[5];
  for (std::size_t place = 0; place < routes.size(); ++place) {
    int best = -1;
    double bestD = 0;
    for (std::size_t r = 0; r < routes.size(); ++r) {
      if (taken[r]) continue;
      const double d = Distance(w[routes[r].first], cx, cy);
      bool nearer = best < 0;
      if (!nearer && std::isnan(bestD)) nearer = !std::isnan(d);
      if (!nearer && !std::isnan(d)) nearer = d < bestD;
      if (nearer) {
        best = static_cast<int>(r);
        bestD = d;
      }
    }
    taken[best] = true;
    order.push_back(best);
    cx = w[routes[best].second].X;
    cy = w[routes[best].second].Y;
  }

  // 8
  t.assign(1, PathRecord{});
  for (int r : order) {
    for (int n = routes[r].first; n <= routes[r].second; ++n) t.push_back(w[n]);
  }
  count = static_cast<int>(t.size()) - 1;
  w = t;

  // 9.1 - 9.4
  for (int l = 1; l < count - 1; ++l) {
    if (std::abs(w[l].Kind) == 4) w[l].Sequence = w[l + 2].Sequence;
  }
  auto byRoute = Routes(w, count);
  for (std::size_t i = 1; i < byRoute.size(); ++i) {  // insertion sort: stable
    for (std::size_t j = i;
         j > 0 && w[byRoute[j].first].Sequence < w[byRoute[j - 1].first].Sequence; --j) {
      std::swap(byRoute[j], byRoute[j - 1]);
    }
  }
  t.assign(1, PathRecord{});
  for (const auto& [first, last] : byRoute) {
    for (int n = first; n <= last; ++n) {
      PathRecord r = w[n];
      r.ToolNumber = w[first].ToolNumber;
      r.DValue = w[first].DValue;
      r.Compensation = w[first].Compensation;
      r.Spindle = w[first].Spindle;
      t.push_back(r);
    }
  }
  count = static_cast<int>(t.size()) - 1;

  // 9.5, for a route whose tail after the marker is the polyline alone.
  for (int n = 1; n + 2 <= count; ++n) {
    if (t[n].Kind != -4 || std::abs(t[n + 2].Kind) != 5 || t[n + 2].Mark == -8) continue;
    if (Distance(t[n], t[n + 2]) <= 0.03 || Distance(t[n + 1], t[n + 2]) <= 0.03) continue;
    int end = n + 2;
    while (end + 1 <= count && t[end + 1].Mark != -8) ++end;
    if (Distance(t[n], t[end]) >= 0.03 && Distance(t[n + 1], t[end]) >= 0.03) continue;
    bool polylineAlone = true;
    for (int m = n + 3; m <= end; ++m) polylineAlone = polylineAlone && t[m].Kind >= 0;
    if (!polylineAlone) continue;
    ReversePolyline(t, n + 2, end, -t[n + 1].GeomB);
    t[n + 2].Mark = -8;
    n = end;
  }

  model.PathTable = PathTable();
  model.PathTable.AppendRecords(std::span(t).subspan(1));
}

}  // namespace varnolith::plain
