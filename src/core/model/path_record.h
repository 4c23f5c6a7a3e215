// One point of a tool path and the codes that say what it is: the kind of
// segment it belongs to, whether it starts that segment, whether the
// segment starts a route, and which way an arc runs.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/base/short_text.h"

namespace varnolith {

// The widths of the record's text fields: longer codes are cut to them when read.
using ToolListText = ShortText<12>;      // two-digit tool groups
using CompensationText = ShortText<10>;  // "G41 "/"G42 " and an R word

// The texts side by side and the 16-bit codes together leave a record
// almost no padding: a job holds several records per entity.
struct PathRecord {           // one point of a tool path
  std::int16_t OpNumber = 0;  // operation group: OperationList index - 3
  float X = 0, Y = 0;         // drawing units
  float Depth = 0;            // Z of the cut; 97..105 select a Z reference
  float DValue = 0;           // D code, else polyline width or thickness
  std::int16_t GCode = 0;
  std::int16_t ToolNumber = 0;
  ToolListText ToolList;
  CompensationText Compensation;
  float GeomA = 0, GeomB = 0;  // meaning depends on Kind
  std::int16_t Kind = 0;       // a SegmentKind; negated on the first record of a segment
  std::int16_t Mark = 0;       // a RecordMark
  std::int32_t Spindle = 0;    // S code; held in 32 bits
  float Feed = 0;
  float FeedFD = 0;
  float FeedFR = 0;
  float LeadLD = 0;
  float RampRO = 0;
  float RampRI = 0;
  float OZValue = 0;
  std::int16_t MCode = 0;
  std::int16_t Face = 0;
  std::int16_t EValue = 0;
  std::int16_t Sequence = 0;

  bool operator==(const PathRecord&) const = default;
};
// Tables of records are copied, moved and merged as plain memory, and a
// big drawing holds millions of them.
static_assert(std::is_trivially_copyable_v<PathRecord>);
static_assert(sizeof(PathRecord) == 100);

// What a record's segment is. GeomA and GeomB by kind: a line's first
// record holds its direction; an arc's first record its centre, its second
// the angles of its two points (degrees about the centre); a polyline
// vertex its bulge flag and bulge; a tapered polyline's first record its
// start and end widths.
enum class SegmentKind : std::int16_t {
  Empty = 0,  // a spare slot, or a record that writes nothing
  Line = 1,
  Arc = 3,     // two records, stored clockwise
  Marker = 4,  // a route's start marker, or a tapered polyline
  Polyline = 5,
};

// What a record is marked with.
enum class RecordMark : std::int16_t {
  None = 0,
  CounterClockwise = -1,  // on an arc's second record; none: clockwise
  RouteStart = -8,        // on the first record of a route's first segment
};

constexpr SegmentKind KindOf(const PathRecord& record) {
  return static_cast<SegmentKind>(record.Kind < 0 ? -record.Kind : record.Kind);
}
constexpr bool IsEmptySlot(const PathRecord& record) { return record.Kind == 0; }
constexpr bool StartsSegment(const PathRecord& record) { return record.Kind < 0; }
constexpr bool StartsSegment(const PathRecord& record, SegmentKind kind) {
  return StartsSegment(record) && KindOf(record) == kind;
}
// A record after the first of its segment.
constexpr bool ContinuesSegment(const PathRecord& record) { return record.Kind > 0; }
constexpr bool ContinuesSegment(const PathRecord& record, SegmentKind kind) {
  return ContinuesSegment(record) && KindOf(record) == kind;
}
constexpr void SetSegmentStart(PathRecord& record, SegmentKind kind) {
  record.Kind = static_cast<std::int16_t>(-static_cast<std::int16_t>(kind));
}
constexpr void SetContinuation(PathRecord& record, SegmentKind kind) {
  record.Kind = static_cast<std::int16_t>(kind);
}
constexpr void SetEmptySlot(PathRecord& record) { record.Kind = 0; }

constexpr bool IsRouteStart(const PathRecord& record) {
  return record.Mark == static_cast<std::int16_t>(RecordMark::RouteStart);
}
constexpr void SetMark(PathRecord& record, RecordMark mark) {
  record.Mark = static_cast<std::int16_t>(mark);
}
constexpr void MarkRouteStart(PathRecord& record) { SetMark(record, RecordMark::RouteStart); }
constexpr void ClearMark(PathRecord& record) { SetMark(record, RecordMark::None); }
// On an arc's second record: whether the arc runs counter-clockwise from
// its first record's point to the second's.
constexpr bool RunsCounterClockwise(const PathRecord& second) { return second.Mark != 0; }
constexpr void SetArcDirection(PathRecord& second, bool counterClockwise) {
  SetMark(second, counterClockwise ? RecordMark::CounterClockwise : RecordMark::None);
}
// Clockwise becomes counter-clockwise and back.
constexpr void ReverseArcDirection(PathRecord& second) {
  second.Mark = static_cast<std::int16_t>(~second.Mark);
}

}  // namespace varnolith
