#include "core/geometry/route_leads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/angle_arc.h"

namespace varnolith {
namespace {

constexpr int kLeadMeter = 4;

struct Point {
  float X = 0, Y = 0;
};

Point PointOf(const PathRecord& record) { return {record.X, record.Y}; }

float Distance(Point p, Point q) {
  return static_cast<float>(PointDistance({p.X, p.Y}, {q.X, q.Y}));
}

// Direction of travel from one point to another: degrees counter-clockwise
// from +X, in [0, 360).
float Direction(Point from, Point to) { return VectorAngle(from.Y, to.Y, from.X, to.X); }

float Normalized(float angle) { return NormalizeAngle(angle); }

// The point `length` away from p in the direction `angle` (degrees). The
// angle becomes radians in single precision; the rest is worked in double
// and the point stored in single.
Point Towards(Point p, float length, float angle) {
  const SineCosine turn = SinCos(static_cast<double>(angle * RadPerDeg));
  return {static_cast<float>(p.X + length * turn.Cos), static_cast<float>(p.Y + length * turn.Sin)};
}

enum class Side { None, Left, Right };  // G41: tool left of the path; G42: right of it

Side CompensationSide(const PathRecord& record) {
  const std::string_view word = record.Compensation;
  if (word.starts_with("G41")) return Side::Left;
  if (word.starts_with("G42")) return Side::Right;
  return Side::None;
}

// LD 999 (the code without a number) and an absent LD with leads synthesized
// take the job's lead length; 0 means no leads.
float LeadLengthOf(const PathRecord& record, const JobModel& model) {
  if (record.LeadLD == 999 || (record.LeadLD == 0 && model.SynthesizeLeads)) {
    return model.LeadLength;
  }
  return record.LeadLD;
}

// Depth of a ramp from the RO or RI code: the code negated; the job's ramp
// value when the code is absent and the switch is on, or when the code came
// without a number (999). Non-zero means the ramp is active.
float RampDepth(float code, bool switchOn, float rampValue) {
  float depth = -code;
  if (depth == 0 && switchOn) depth = -rampValue;
  if (depth == -999) depth = -rampValue;
  return depth;
}

// The circle a route's first or last segment runs on: an arc's own, or the
// one a polyline bulge describes.
struct SegmentArc {
  bool IsArc = false;
  bool Ccw = false;
  Point Centre;
  float Radius = 0;    // signed radius of a bulged span
  float Included = 0;  // included angle of a bulged span, degrees
};

// The circle of a polyline span with bulge b: included angle 4·atan(b),
// signed radius (chord / 2) / sin(angle / 2), and the centre that radius
// away from `from`, off the chord by the angle whose cosine is
// (chord / 2) / radius. A span whose ends coincide describes none.
SegmentArc BulgeArc(Point from, Point to, float bulge) {
  SegmentArc arc;
  const float chord = Distance(from, to);
  const auto included = static_cast<float>(4 * std::atan(static_cast<double>(bulge)) / RadPerDeg);
  const float halfRadians = included / 2 * RadPerDeg;
  const auto radius = static_cast<float>(chord / 2.0 / std::sin(static_cast<double>(halfRadians)));
  if (radius == 0 || !std::isfinite(radius)) return arc;
  const auto toCentre =
      static_cast<float>(Direction(from, to) + ArcCosDegrees(chord / 2.0 / radius));
  arc.IsArc = true;
  arc.Ccw = bulge > 0;
  arc.Centre = Towards(from, radius, toCentre);
  arc.Radius = radius;
  arc.Included = included;
  return arc;
}

// Direction of travel at p on a circle about `centre`.
float TangentAt(Point p, Point centre, bool ccw) {
  return Normalized(Direction(p, centre) + (ccw ? -90.0f : 90.0f));
}

// Direction of travel where a route starts (s) or ends (e), and the circle
// of that segment when it is an arc or a bulged polyline span.
struct RouteEnd {
  float Direction = 0;
  SegmentArc Arc;
};

RouteEnd StartOf(const PathRecord& first, const PathRecord& next) {
  RouteEnd start;
  if (KindOf(first) == SegmentKind::Arc) {
    // The arc's second record holds the angle of its first point.
    start.Arc.IsArc = true;
    start.Arc.Ccw = RunsCounterClockwise(next);
    start.Arc.Centre = {first.GeomA, first.GeomB};
    start.Direction = Normalized(next.GeomA + (start.Arc.Ccw ? 90.0f : -90.0f));
    return start;
  }
  if (KindOf(first) == SegmentKind::Polyline && first.GeomB != 0) {
    start.Arc = BulgeArc(PointOf(first), PointOf(next), first.GeomB);
    if (start.Arc.IsArc) {
      start.Direction = TangentAt(PointOf(first), start.Arc.Centre, start.Arc.Ccw);
      return start;
    }
  }
  start.Direction = Direction(PointOf(first), PointOf(next));
  return start;
}

RouteEnd EndOf(const PathRecord& before, const PathRecord& last) {
  RouteEnd end;
  if (KindOf(last) == SegmentKind::Arc) {
    end.Arc.IsArc = true;
    end.Arc.Ccw = RunsCounterClockwise(last);
    end.Arc.Centre = {before.GeomA, before.GeomB};
    end.Direction = Normalized(last.GeomB + (end.Arc.Ccw ? 90.0f : -90.0f));
    return end;
  }
  if (KindOf(last) == SegmentKind::Polyline && before.GeomB != 0) {
    end.Arc = BulgeArc(PointOf(before), PointOf(last), before.GeomB);
    if (end.Arc.IsArc) {
      end.Direction = TangentAt(PointOf(last), end.Arc.Centre, end.Arc.Ccw);
      return end;
    }
  }
  end.Direction = Direction(PointOf(before), PointOf(last));
  return end;
}

// Turn at a closing corner from the end direction e to the start direction
// s: +1 left, -1 right, 0 when the contour closes smoothly.
int ClosingTurn(float s, float e) {
  int turn = s > e ? 1 : -1;
  const float gap = std::fabs(s - e);
  if (gap > Normalized(360 - s + e)) {
    turn = -1;
  } else if (gap > Normalized(360 - e + s)) {
    turn = 1;
  }
  if (gap < 0.01f) turn = 0;
  return turn;
}

struct BorderLines {
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

// The border lines of a face in the frame of the paths: the part border
// (face 5) is moved by the part origin as the paths were.
BorderLines BorderOf(const JobModel& model, std::int16_t face) {
  const auto slot = static_cast<std::size_t>(face >= 1 && face <= 5 ? face : 0);
  const Extents& extent = model.Extent;
  BorderLines lines{extent.MinX[slot], extent.MaxX[slot], extent.MinY[slot], extent.MaxY[slot]};
  if (slot == 5) {
    lines.MinX -= model.PartOriginX;
    lines.MaxX -= model.PartOriginX;
    lines.MinY -= model.PartOriginY;
    lines.MaxY -= model.PartOriginY;
  }
  return lines;
}

bool NearVerticalLine(const BorderLines& border, Point p, float tolerance) {
  return std::fabs(p.X - border.MinX) < tolerance || std::fabs(p.X - border.MaxX) < tolerance;
}

bool NearHorizontalLine(const BorderLines& border, Point p, float tolerance) {
  return std::fabs(p.Y - border.MinY) < tolerance || std::fabs(p.Y - border.MaxY) < tolerance;
}

// On a border line, within the border's span measured at `span` (the
// route's end point, for both ends).
bool OnBorder(const BorderLines& border, Point p, Point span, float tolerance) {
  return (NearVerticalLine(border, p, tolerance) && span.Y > border.MinY - tolerance &&
          span.Y < border.MaxY + tolerance) ||
         (NearHorizontalLine(border, p, tolerance) && span.X > border.MinX - tolerance &&
          span.X < border.MaxX + tolerance);
}

// A lead arc about `Centre` from the angle `From` to the angle `To`
// (degrees about the centre, in the order of travel).
struct LeadArc {
  Point Centre;
  float Radius = 0;
  float From = 0, To = 0;
  bool Ccw = false;
};

// The path table being given its leads. It is walked backwards; the
// records to insert are kept in the order found (descending position) and
// merged in one pass from the table's end, so the stage stays linear in the
// table's length.
class LeadTable {
 public:
  // The leads of one pass take at most four records per route.
  LeadTable(PathTable& table, int routes) : table_(table) {
    records_.reserve(4 * static_cast<std::size_t>(routes));
  }

  int Count() const { return table_.Count(); }
  PathRecord& operator[](int number) { return table_[number]; }

  // The record that now follows record `number`: a lead inserted in front of
  // the next route, or an empty record past the table's end.
  const PathRecord& Following(int number) const {
    if (!entries_.empty() && entries_.back().After == number) {
      return records_[entries_.back().First];
    }
    return number < table_.Count() ? table_[number + 1] : empty_;
  }

  // A straight lead-out from the route's last record to `lead`. The last
  // record's bulge shapes the lead: a polyline's closing record carries the
  // first vertex's bulge, which belongs to no part of the lead unless
  // `lastBulge` says so.
  void AddStraightLeadOut(int last, Point lead, SegmentKind kind, float lastBulge,
                          std::optional<float> depth) {
    PathRecord& end = (*this)[last];
    PathRecord record = end;
    record.X = lead.X;
    record.Y = lead.Y;
    SetContinuation(record, kind);
    ClearMark(record);
    record.GeomB = 0;
    if (depth) record.Depth = *depth;
    if (KindOf(end) == SegmentKind::Arc) {
      // An arc's end record holds an angle where a bulge would be read: the
      // lead gets a line start of its own.
      PathRecord start = end;
      SetSegmentStart(start, SegmentKind::Line);
      ClearMark(start);
      start.GeomA = 0;
      start.GeomB = 0;
      Insert(last, start, record);
      return;
    }
    end.GeomB = lastBulge;
    Insert(last, record);
  }

  // Two records after the route's last record, copies of the one before it.
  void AddArcLeadOut(int last, const LeadArc& arc, std::optional<float> depth) {
    const PathRecord& end = (*this)[last];
    PathRecord start = (*this)[last - 1];
    PathRecord finish = start;
    SetSegmentStart(start, SegmentKind::Arc);
    ClearMark(start);
    start.X = end.X;
    start.Y = end.Y;
    start.GeomA = arc.Centre.X;
    start.GeomB = arc.Centre.Y;
    SetArcEnd(finish, arc, ArcPoint(arc, arc.To));
    if (depth) finish.Depth = *depth;
    Insert(last, start, finish);
  }

  // A straight lead-in from `lead` to the route's first record, which then
  // continues the lead.
  void AddStraightLeadIn(int first, Point lead, float bulge, std::optional<float> depth) {
    PathRecord& head = (*this)[first];
    PathRecord record = head;
    record.X = lead.X;
    record.Y = lead.Y;
    SetSegmentStart(record, SegmentKind::Line);
    record.GeomB = bulge;
    if (depth) record.Depth = *depth;
    ClearMark(head);
    if (KindOf(head) == SegmentKind::Arc) {
      // An arc keeps its first record; a line end at the arc's start
      // carries the lead to it.
      PathRecord arrive = head;
      SetContinuation(arrive, SegmentKind::Line);
      arrive.GeomA = 0;
      arrive.GeomB = 0;
      Insert(first - 1, record, arrive);
      return;
    }
    SetContinuation(head, KindOf(head));
    Insert(first - 1, record);
  }

  // Two records in front of the route's first record, copies of it.
  void AddArcLeadIn(int first, const LeadArc& arc, std::optional<float> depth) {
    PathRecord& head = (*this)[first];
    PathRecord start = head;
    PathRecord finish = head;
    const Point from = ArcPoint(arc, arc.From);
    SetSegmentStart(start, SegmentKind::Arc);
    MarkRouteStart(start);
    start.X = from.X;
    start.Y = from.Y;
    start.GeomA = arc.Centre.X;
    start.GeomB = arc.Centre.Y;
    if (depth) start.Depth = *depth;
    SetArcEnd(finish, arc, PointOf(head));
    ClearMark(head);
    Insert(first - 1, start, finish);
  }

  // Puts every lead found so far in its place: from the table's end, each
  // run of records between two gaps moves up as one block, and the leads of
  // the gap go in front of it. Records in front of the first gap stay.
  void MergeInsertions() {
    table_.InsertRuns(entries_, records_);
    entries_.clear();
    records_.clear();
  }

 private:
  Point ArcPoint(const LeadArc& arc, float angle) const {
    return Towards(arc.Centre, arc.Radius, angle);
  }

  static void SetArcEnd(PathRecord& record, const LeadArc& arc, Point end) {
    SetContinuation(record, SegmentKind::Arc);
    SetArcDirection(record, arc.Ccw);
    record.X = end.X;
    record.Y = end.Y;
    record.GeomA = Normalized(arc.From);
    record.GeomB = Normalized(arc.To);
  }

  template <typename... Records>
  void Insert(int gap, const Records&... records) {
    entries_.push_back({gap, records_.size(), sizeof...(records)});
    (records_.push_back(records), ...);
  }

  PathTable& table_;
  std::vector<PathTable::Insertion> entries_;  // in the order found
  std::vector<PathRecord> records_;
  PathRecord empty_;
};

// Drops start markers, tapered polyline vertices and empty slots; the
// record that follows a dropped run heads a route. In one pass; returns the
// number of routes, records marked as route starts, left in the table.
int PrepareRoutes(JobModel& model) {
  int routes = 0;
  bool afterDropped = false;
  model.PathTable.RemoveIf([&](int, PathRecord& record) {
    const bool drop = IsEmptySlot(record) || KindOf(record) == SegmentKind::Marker;
    if (!drop) {
      if (afterDropped) MarkRouteStart(record);
      if (IsRouteStart(record)) ++routes;
    }
    afterDropped = drop;
    return drop;
  });
  return routes;
}

// A closed compensated contour and what its leads are chosen by.
struct Contour {
  int First = 0, Last = 0;  // record numbers
  Point S, E;
  RouteEnd Start, End;  // s and e
  float Gap = 0;        // G: the angle inside the closing corner, degrees
  float Length = 0;     // L
  float Shortened = 0;  // L1: L cut to the first segment's chord
  float RFirst = 0, RLast = 0;
  SegmentKind FirstKind = SegmentKind::Empty, LastKind = SegmentKind::Empty;
  float FirstBulge = 0, LastBulge = 0;
  float FirstArcAngle = 0;  // angle of S on a first arc
  float Sign = 1;           // +1 for G41, -1 for G42: mirrors every turn
  bool Corner = false;      // the closing corner turns towards the tool's side
  float RampOut = 0;
};

// The segment's arc turns towards the tool's side (counter-clockwise for G41).
bool TurnsToToolSide(const SegmentArc& arc, float sign) {
  return arc.IsArc && arc.Ccw == (sign > 0);
}

bool FirstSpanBulged(const Contour& c) {
  return c.FirstKind == SegmentKind::Polyline && c.Start.Arc.IsArc;
}

std::optional<float> DepthIf(bool active, float depth) {
  return active ? std::optional<float>(depth) : std::nullopt;
}

// Ramp-out along a route that starts with an arc or a bulged span: about
// its centre, from S's angle, in its own direction, 360·L / (Pi·R) degrees.
LeadArc AlongFirstArc(const Contour& c) {
  LeadArc arc;
  arc.Centre = c.Start.Arc.Centre;
  arc.Radius = Distance(arc.Centre, c.E);
  const float sweep =
      Pi * arc.Radius > c.Length ? static_cast<float>(360 * c.Length / (Pi * arc.Radius)) : 20.0f;
  // An arc's second record holds S's angle; a span's is measured.
  arc.From = c.FirstKind == SegmentKind::Arc ? c.FirstArcAngle : Direction(arc.Centre, c.S);
  arc.To = c.Start.Arc.Ccw ? arc.From + sweep : arc.From - sweep;
  arc.Ccw = c.Start.Arc.Ccw;
  return arc;
}

void AddContourLeadOut(const Contour& c, LeadTable& table) {
  const bool rampOut = c.RampOut != 0;
  const std::optional<float> depth = DepthIf(rampOut, c.RampOut);
  // A bulged first span is an arc too, unless the closing of a polyline
  // whose last span is bulged retraces it below.
  const bool retraced =
      FirstSpanBulged(c) && c.LastKind == SegmentKind::Polyline && c.End.Arc.IsArc;
  if (!c.Corner && rampOut &&
      (c.FirstKind == SegmentKind::Arc || (FirstSpanBulged(c) && !retraced))) {
    table.AddArcLeadOut(c.Last, AlongFirstArc(c), depth);
    return;
  }
  const float e = c.End.Direction;
  if (!c.Corner && !rampOut && !(TurnsToToolSide(c.Start.Arc, c.Sign) && c.RFirst < c.Length)) {
    // A quarter circle leaving E along e, turning to the tool's side.
    LeadArc arc;
    arc.Centre = Towards(c.E, c.Length, e + 90 * c.Sign);
    arc.Radius = c.Length;
    arc.From = e - 90 * c.Sign;
    arc.To = e;
    arc.Ccw = c.Sign > 0;
    table.AddArcLeadOut(c.Last, arc, depth);
    return;
  }

  Point lead;
  if (rampOut) {
    lead = Towards(c.E, c.Shortened, c.Start.Direction);  // retraces the first segment
  } else if (c.Corner) {
    lead = Towards(c.E, c.Length, c.Start.Direction + c.Sign * c.Gap / 2);
  } else {
    lead = Towards(c.E, c.Shortened, e + 90 * c.Sign);
  }
  SegmentKind kind =
      rampOut && c.FirstKind == SegmentKind::Polyline ? SegmentKind::Polyline : SegmentKind::Line;
  float lastBulge = 0;
  if (retraced) {
    if (!rampOut) {
      if (c.RLast > c.Length) {
        // A half circle of diameter L leaving E along e.
        lastBulge = c.LastBulge < 0 ? -1.0f : 1.0f;
        lead = Towards(c.E, c.Length, e + 90 * lastBulge);
      }
    } else {
      // Retrace the first span's arc, the radius taken from its own bulge,
      // for L or the whole arc if that is shorter.
      const SegmentArc& first = c.Start.Arc;
      const float radius = std::fabs(first.Radius);
      const float arcLength = radius * std::fabs(first.Included) * RadPerDeg;
      float sweep = std::min(c.Length, arcLength) / radius / RadPerDeg;
      if (!first.Ccw) sweep = -sweep;
      lead = Towards(first.Centre, radius, Direction(first.Centre, c.S) + sweep);
      lastBulge = static_cast<float>(std::tan(static_cast<double>(sweep / 4 * RadPerDeg)));
      kind = c.FirstKind;
    }
  }
  table.AddStraightLeadOut(c.Last, lead, kind, lastBulge, depth);
}

void AddContourLeadIn(const Contour& c, LeadTable& table, std::optional<float> depth) {
  const float s = c.Start.Direction;
  const bool lastArcInside = TurnsToToolSide(c.End.Arc, c.Sign) && c.RLast < c.Length;
  std::optional<Point> lead;
  LeadArc arc;
  arc.Radius = c.Length;
  arc.Ccw = c.Sign > 0;
  if (!c.Corner) {
    if (lastArcInside) {
      lead = Towards(c.S, c.Length, c.End.Direction + 90 * c.Sign);
    } else {
      // A quarter circle arriving at S along s from the tool's side.
      arc.Centre = Towards(c.S, c.Length, s + 90 * c.Sign);
      arc.From = s - 180 * c.Sign;
      arc.To = s - 90 * c.Sign;
    }
  } else if (c.FirstKind == SegmentKind::Line || c.FirstKind == SegmentKind::Polyline ||
             lastArcInside) {
    lead = Towards(c.S, c.Length, s + c.Sign * c.Gap / 2);
  } else {
    arc.Centre = Towards(c.S, c.Length, s);
    arc.From = s + 90 * c.Sign;
    arc.To = s + 180;
  }
  if (!lead) {
    table.AddArcLeadIn(c.First, arc, depth);
    return;
  }
  float bulge = 0;
  if (FirstSpanBulged(c) && c.RFirst > c.Length) {
    // A half circle of diameter L arriving at S along s.
    bulge = c.FirstBulge < 0 ? -1.0f : 1.0f;
    lead = Towards(c.S, c.Length, s + 90 * bulge);
  }
  table.AddStraightLeadIn(c.First, *lead, bulge, depth);
}

// Leads for the route starting at record `first` when it is a closed
// contour away from the border lines.
void AddContourLeads(const JobModel& model, LeadTable& table, Contour c,
                     std::optional<float> rampIn) {
  const PathRecord& head = table[c.First];
  const PathRecord next = table.Following(c.First);
  const PathRecord& end = table[c.Last];
  const PathRecord& before = table[c.Last - 1];
  c.S = PointOf(head);
  c.E = PointOf(end);
  const float tolerance = model.PointTolerance;
  if (!(std::fabs(c.S.X - c.E.X) < tolerance && std::fabs(c.S.Y - c.E.Y) < tolerance)) return;
  const BorderLines border = BorderOf(model, head.Face);
  for (const Point p : {c.E, c.S}) {
    if (NearVerticalLine(border, p, tolerance) || NearHorizontalLine(border, p, tolerance)) return;
  }

  c.Start = StartOf(head, next);
  c.End = EndOf(before, end);
  c.FirstKind = KindOf(head);
  c.LastKind = KindOf(end);
  c.FirstBulge = head.GeomB;
  c.LastBulge = before.GeomB;
  c.FirstArcAngle = next.GeomA;
  const float s = c.Start.Direction;
  const float e = c.End.Direction;
  c.Gap = AngleGap(s, Normalized(e + 180));
  c.Shortened = std::min(c.Length, Distance(c.S, PointOf(next)));
  if (c.Start.Arc.IsArc) c.RFirst = Distance(c.Start.Arc.Centre, c.S);
  if (c.End.Arc.IsArc) c.RLast = Distance(c.End.Arc.Centre, c.S);
  // A corner turning to the tool's side (left for G41, right for G42) takes
  // straight leads; other corners and a smooth closing take arcs.
  c.Corner = static_cast<float>(ClosingTurn(s, e)) == c.Sign;

  // The lead-out goes in first, behind the route.
  AddContourLeadOut(c, table);
  AddContourLeadIn(c, table, rampIn);
}

// Pass 1: leads for closed contours with cutter compensation.
void AddClosedContourLeads(const JobModel& model, LeadTable& table) {
  int state = 0;  // 0 looking for a route's last record, 1 found, 2 the one before it found
  int last = 0;
  bool rampInSeen = false;  // once a record has ramp-in, every later lead-in ramps
  for (int i = table.Count(); i >= 1; --i) {
    const PathRecord& record = table[i];
    // The last vertex of a polyline ends a route for this walk.
    if ((KindOf(record) == SegmentKind::Polyline) !=
        ContinuesSegment(table.Following(i), SegmentKind::Polyline)) {
      state = 0;
    }
    const float rampIn = RampDepth(record.RampRI, model.RampInOn, model.ZRampValue);
    if (rampIn != 0) rampInSeen = true;
    if (state == 1) {
      state = 2;
    } else if (state == 0) {
      last = i;
      state = 1;
    }
    if (!IsRouteStart(record)) continue;
    state = 0;
    const Side side = CompensationSide(record);
    Contour contour;
    contour.Length = LeadLengthOf(record, model);
    if (side == Side::None || contour.Length == 0 || last <= i) continue;
    contour.First = i;
    contour.Last = last;
    contour.Sign = side == Side::Left ? 1.0f : -1.0f;
    contour.RampOut = RampDepth(record.RampRO, model.RampOutOn, model.ZRampValue);
    AddContourLeads(model, table, contour, DepthIf(rampInSeen, rampIn));
  }
}

// A quarter circle of radius `length` at the border side along which a
// route end runs, centred outside the part on the side's outward normal
// through p; none at a corner or where the end meets the side at an angle.
// `along` is the direction of travel at a lead-out, or its reverse at a
// lead-in.
std::optional<LeadArc> QuarterAtBorderSide(const BorderLines& border, Point p, Point neighbour,
                                           float along, float length, bool leadOut,
                                           float tolerance) {
  const bool vertical = NearVerticalLine(border, p, tolerance);
  const bool horizontal = NearHorizontalLine(border, p, tolerance);
  float normal = 0;
  float travel = 0;  // the axis direction along the side in which the route travels there
  if (vertical && !horizontal && std::fabs(neighbour.X - p.X) < tolerance) {
    normal = std::fabs(p.X - border.MinX) < std::fabs(p.X - border.MaxX) ? 180.0f : 0.0f;
    travel = (AngleGap(along, 90) < 90) == leadOut ? 90.0f : 270.0f;
  } else if (horizontal && !vertical && std::fabs(neighbour.Y - p.Y) < tolerance) {
    normal = std::fabs(p.Y - border.MinY) < std::fabs(p.Y - border.MaxY) ? 270.0f : 90.0f;
    travel = (AngleGap(along, 360) < 90) == leadOut ? 0.0f : 180.0f;
  } else {
    return std::nullopt;
  }
  LeadArc arc;
  arc.Centre = Towards(p, length, normal);
  arc.Radius = length;
  arc.From = leadOut ? normal + 180 : travel + 180;
  arc.To = leadOut ? travel : normal + 180;
  arc.Ccw = Normalized(arc.To - arc.From) == 90;
  return arc;
}

// Pass 2, at the record before a route's last record: the lead-out when the
// route ends on the border.
void AddBorderLeadOut(const JobModel& model, LeadTable& table, int before, int last) {
  const PathRecord& prior = table[before];
  const float length = LeadLengthOf(prior, model);
  if (length == 0) return;
  const float tolerance = model.PointTolerance;
  const BorderLines border = BorderOf(model, prior.Face);
  const PathRecord& end = table[last];
  const Point e = PointOf(end);
  if (!OnBorder(border, e, e, tolerance)) return;
  if (KindOf(end) == SegmentKind::Arc) {
    // Onwards with the curvature reversed, centred on the arc's outer side.
    const float angle = end.GeomB;
    LeadArc arc;
    arc.Centre = Towards(e, length, angle);
    arc.Radius = length;
    arc.Ccw = !RunsCounterClockwise(end);
    arc.From = angle + 180;
    arc.To = arc.From + (arc.Ccw ? 90.0f : -90.0f);
    table.AddArcLeadOut(last, arc, std::nullopt);
    return;
  }
  const float direction = EndOf(prior, end).Direction;
  const float along = direction == 0 ? 360.0f : direction;
  if (const std::optional<LeadArc> arc =
          QuarterAtBorderSide(border, e, PointOf(prior), along, length, true, tolerance)) {
    table.AddArcLeadOut(last, *arc, std::nullopt);
  } else {
    table.AddStraightLeadOut(last, Towards(e, length, direction), SegmentKind::Line, 0,
                             std::nullopt);
  }
}

// Pass 2, at a route's first record: the lead-in when the route starts on
// the border (the span test taken at the route's end point).
void AddBorderLeadIn(const JobModel& model, LeadTable& table, int first, int last) {
  const PathRecord& head = table[first];
  const float length = LeadLengthOf(head, model);
  if (length == 0) return;
  const float tolerance = model.PointTolerance;
  const BorderLines border = BorderOf(model, head.Face);
  const Point s = PointOf(head);
  if (!OnBorder(border, s, PointOf(table[last]), tolerance)) return;
  const PathRecord next = table.Following(first);
  if (KindOf(head) == SegmentKind::Arc) {
    // In with the curvature reversed, ending at S.
    const float angle = next.GeomA;
    LeadArc arc;
    arc.Centre = Towards(s, length, angle);
    arc.Radius = length;
    arc.Ccw = !RunsCounterClockwise(next);
    arc.To = angle + 180;
    arc.From = arc.To + (arc.Ccw ? -90.0f : 90.0f);
    table.AddArcLeadIn(first, arc, std::nullopt);
    return;
  }
  // Backwards along the first segment, tangentially on a bulged span.
  const RouteEnd start = StartOf(head, next);
  const float back =
      start.Arc.IsArc ? Normalized(start.Direction + 180) : Direction(PointOf(next), s);
  if (const std::optional<LeadArc> arc =
          QuarterAtBorderSide(border, s, PointOf(next), back, length, false, tolerance)) {
    table.AddArcLeadIn(first, *arc, std::nullopt);
  } else {
    table.AddStraightLeadIn(first, Towards(s, length, back), 0, std::nullopt);
  }
}

// Pass 2: leads for routes that start or end on the border, compensated or
// not; no ramps.
void AddBorderLeads(const JobModel& model, LeadTable& table) {
  int state = 0;  // as in pass 1
  int last = 0;
  for (int i = table.Count(); i >= 1; --i) {
    const PathRecord& record = table[i];
    if (state == 1 && !IsEmptySlot(record)) {
      state = 2;
      AddBorderLeadOut(model, table, i, last);
    } else if (state == 0 && ContinuesSegment(record)) {
      last = i;
      state = 1;
    }
    if (IsRouteStart(record)) {
      if (state == 2) AddBorderLeadIn(model, table, i, last);
      state = 0;
    }
  }
}

}  // namespace

void SynthesizeRouteLeads(JobContext& job, JobModel& model) {
  if (!((model.LeadLength != 0 && model.SynthesizeLeads) || model.LeadCodeSeen)) return;
  job.SetMeter(kLeadMeter, 10);
  const int routes = PrepareRoutes(model);
  LeadTable table(model.PathTable, routes);
  AddClosedContourLeads(model, table);
  table.MergeInsertions();
  job.SetMeter(kLeadMeter, 60);
  AddBorderLeads(model, table);
  table.MergeInsertions();
  job.SetMeter(kLeadMeter, 100);
}

}  // namespace varnolith
