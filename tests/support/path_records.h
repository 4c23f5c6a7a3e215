// Path records for tests and benchmarks that start from a path table
// rather than from a drawing.
#pragma once

#include "core/model/path_record.h"

namespace varnolith {

// The first record of a segment of `kind`, at (x, y).
inline PathRecord SegmentStart(SegmentKind kind, float x, float y) {
  PathRecord record;
  SetSegmentStart(record, kind);
  record.X = x;
  record.Y = y;
  return record;
}

// A record after the first of a segment of `kind`, at (x, y).
inline PathRecord Continuation(SegmentKind kind, float x, float y) {
  PathRecord record;
  SetContinuation(record, kind);
  record.X = x;
  record.Y = y;
  return record;
}

// The first record of a route, at (x, y).
inline PathRecord RouteStart(SegmentKind kind, float x, float y) {
  PathRecord record = SegmentStart(kind, x, y);
  MarkRouteStart(record);
  return record;
}

}  // namespace varnolith
