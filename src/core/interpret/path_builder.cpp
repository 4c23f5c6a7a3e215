#include "core/interpret/path_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"
#include "core/model/angle_arc.h"
#include "core/model/path_table.h"

namespace varnolith {
namespace {

// Where no value fits a 16-bit field the job stops rather than wrap.
bool CheckCodes(JobContext& job, const LayerCodeValues& codes, std::string_view layer,
                int sequence) {
  if (codes.RangeProblem.empty() && sequence >= std::numeric_limits<std::int16_t>::min() &&
      sequence <= std::numeric_limits<std::int16_t>::max()) {
    return true;  // as nearly always: no report line to build
  }
  std::string problem = codes.RangeProblem;
  if (problem.empty()) problem = Int16CodeProblem(layer, "sequence number", sequence);
  if (problem.empty()) return true;
  job.GiveUp({problem});
  return false;
}

// The values every record takes from its layer's codes, whatever its kind.
void FillCommon(const LayerCodeValues& codes, const CurrentEntity& e, JobModel& model,
                int operation, PathRecord& r) {
  r.OpNumber = static_cast<std::int16_t>(operation - 3);
  r.Spindle = codes.Spindle;
  r.FeedFD = codes.FeedFD;
  r.FeedFR = codes.FeedFR;
  r.LeadLD = codes.LeadLD;
  if (codes.LeadCodeSeen) model.LeadCodeSeen = true;
  r.RampRO = codes.RampRO;
  r.RampRI = codes.RampRI;
  r.MCode = static_cast<std::int16_t>(codes.M);
  r.GCode = static_cast<std::int16_t>(codes.G == 0 ? 1 : codes.G);
  r.Sequence = static_cast<std::int16_t>(e.Sequence);
}

// Values of a line's or an arc's record.
void FillSegment(const LayerCodeValues& codes, const CurrentEntity& e, JobModel& model,
                 int operation, bool arc, PathRecord& r) {
  FillCommon(codes, e, model, operation, r);
  r.Compensation = codes.Compensation;
  r.Feed = arc ? codes.ArcFeed : codes.Feed;
  r.OZValue = codes.Excavation ? -(codes.K + 1) : codes.OZ;
  r.ToolNumber = static_cast<std::int16_t>(codes.Tool);
  r.ToolList = codes.ToolList;
  r.DValue = codes.D != 0 ? codes.D : e.Thickness;
}

LayerCodeValues ReadLayerCodeValues(std::string_view layer, std::string_view codeOverride) {
  const LayerCodes codes(layer, codeOverride);
  LayerCodeValues v;
  v.RangeProblem = codes.RangeProblem();
  v.Spindle = codes.SCode();
  v.G = codes.GCode();
  v.Tool = codes.TCode();
  v.M = codes.MCode();
  v.ToolList = codes.ToolList();
  v.Compensation = codes.Compensation();
  v.FeedFD = codes.FDCode();
  v.FeedFR = codes.FRCode();
  v.Feed = codes.FCode();
  v.ArcFeed = codes.FACode();
  v.LeadLD = codes.LDCode(v.LeadCodeSeen);
  v.RampRO = codes.ROCode();
  v.RampRI = codes.RICode();
  v.OZ = codes.OZCode();
  v.K = codes.KCode();
  v.D = codes.DCode();
  v.Z = codes.ZCode();
  v.ZAbsent = codes.ZCodeAbsent();
  v.Excavation = IsExcavationLayer(layer);
  return v;
}

void AppendLine(const LayerCodeValues& codes, const CurrentEntity& e, JobModel& model,
                int operation) {
  const float z = codes.Z;
  for (int end = 0; end < 2; ++end) {
    PathRecord& r = model.PathTable[model.PathTable.Append()];
    FillSegment(codes, e, model, operation, false, r);
    if (end == 0) {
      SetSegmentStart(r, SegmentKind::Line);
    } else {
      SetContinuation(r, SegmentKind::Line);
    }
    r.X = end == 0 ? e.X1 : e.X2;
    r.Y = end == 0 ? e.Y1 : e.Y2;
    r.Depth = z != 0 ? z : std::fabs(e.Elevation);
    if (r.Depth == 0 && codes.ZAbsent) r.Depth = std::fabs(end == 0 ? e.Z1 : e.Z2);
  }
}

// An arc is stored clockwise: from the point at its end angle to the one at
// its start angle.
void AppendArc(const LayerCodeValues& codes, const CurrentEntity& e, JobModel& model,
               int operation) {
  const float z = codes.Z;
  const float radius = e.Value40;
  const float endAngle = e.Angle51;
  const float startAngle = e.Angle50;
  const int first = model.PathTable.AppendArc();
  PathRecord& a = model.PathTable[first];
  PathRecord& b = model.PathTable[first + 1];
  FillSegment(codes, e, model, operation, true, a);
  SetSegmentStart(a, SegmentKind::Arc);
  a.GeomA = e.X1;
  a.GeomB = e.Y1;
  const SineCosine end = SinCos(static_cast<double>(endAngle * RadPerDeg));
  a.X = static_cast<float>(radius * end.Cos + e.X1);
  a.Y = static_cast<float>(radius * end.Sin + e.Y1);
  a.Depth = z;
  if (a.Depth == 0 && codes.ZAbsent) a.Depth = std::fabs(e.Z1);
  if (a.Depth == 0) a.Depth = std::fabs(e.Elevation);
  FillSegment(codes, e, model, operation, true, b);
  SetContinuation(b, SegmentKind::Arc);
  SetArcDirection(b, false);
  b.GeomA = endAngle;
  b.GeomB = startAngle;
  const SineCosine start = SinCos(static_cast<double>(startAngle * RadPerDeg));
  b.X = static_cast<float>(radius * start.Cos + e.X1);
  b.Y = static_cast<float>(radius * start.Sin + e.Y1);
  b.Depth = z;
  if (b.Depth == 0 && codes.ZAbsent) b.Depth = std::fabs(e.Z1);
  if (model.ArcSubstitution) {
    const float chord = std::hypot(b.X - a.X, b.Y - a.Y);
    if (chord > 0 && radius / chord > 100) {  // nearly straight: cut as a line
      SetSegmentStart(a, SegmentKind::Line);
      SetContinuation(b, SegmentKind::Line);
      a.GeomB = 0;
      b.GeomB = 0;
    }
  }
}

}  // namespace

const LayerCodeValues& PathBuilder::CodesOf(std::string_view layer, std::string_view codeOverride) {
  // Entities of a layer mostly follow one another.
  if (lastCodes_ != nullptr && layer == lastLayer_ && codeOverride == lastOverride_) {
    return *lastCodes_;
  }
  lastLayer_ = layer;
  lastOverride_ = codeOverride;
  // The layer's length first, so that no two pairs give one key.
  std::string key = std::to_string(layer.size());
  key += ':';
  key += layer;
  key += codeOverride;
  auto it = codeCache_.find(key);
  if (it == codeCache_.end()) {
    it = codeCache_.emplace(std::move(key), ReadLayerCodeValues(layer, codeOverride)).first;
  }
  lastCodes_ = &it->second;
  return *lastCodes_;
}

bool PathBuilder::BuildPolyline(JobContext& job, DrawingEntities& drawing, JobModel& model,
                                EntityLoader& loader, int operation, const CurrentEntity& header,
                                int& n) {
  bool tapered = header.Value40 != header.Value41;
  if (header.Value40 > 0) startWidth_ = header.Value40;
  if (header.Value41 > 0) endWidth_ = header.Value41;
  const float headerThickness = header.Thickness;
  // Only the closed bit counts: other flag bits (curve fit, linetype
  // generation) say nothing about a closing segment.
  const bool closed = (header.Flags70 & 1) != 0;
  const std::string_view layer = header.Layer;
  if (IsExcavationLayer(layer)) {
    job.report.ReportAppend("Explode Polylines for Excavation.");
  }

  // The vertices go straight into the table and are taken out again if
  // they form no path or the job is given up.
  PathTable& table = model.PathTable;
  const PathTable::Checkpoint before = table.Save();
  const int firstRecord = table.Count() + 1;
  const auto discard = [&table, before] { table.RollBack(before); };
  int sequence = 0;
  std::int16_t tool = 0;
  ToolListText toolList;
  CompensationText compensation;
  float depth = 0;
  float width = 0;
  float firstGeomA = 0;
  float firstGeomB = 0;
  SegmentKind followingKind = SegmentKind::Polyline;
  CurrentEntity v;
  EntityType spare;
  const int upper = drawing.UpperBound();
  while (n <= upper) {
    const std::string_view type =
        CompactType(drawing.EntityTable[static_cast<std::size_t>(n)], spare);
    if (type == "SEQEND") {
      ++n;
      break;
    }
    if (type != "VERTEX") {
      ++n;
      continue;
    }
    loader.TagMatching = !tapered;
    loader.Load(job, drawing, model, n, v);
    const LayerCodeValues& codes = CodesOf(layer, model.CodeOverride);
    if (!CheckCodes(job, codes, layer, v.Sequence)) {
      discard();
      return false;
    }
    if (v.Sequence != 0) sequence = v.Sequence;
    const bool first = table.Count() < firstRecord;
    if (first) {
      tool = static_cast<std::int16_t>(codes.Tool);
      toolList = codes.ToolList;
      depth = codes.Z;
      if (depth == 0) depth = headerThickness;
      width = v.Thickness != 0 ? v.Thickness : startWidth_;
      compensation = codes.Compensation;
      tapered = tapered || v.Value40 != v.Value41;
    }
    PathRecord& r = table[table.Append()];
    v.Sequence = sequence;  // the polyline's so far; the next Load reads it afresh
    FillCommon(codes, v, model, operation, r);
    SetContinuation(r, followingKind);
    r.X = v.X1;
    r.Y = v.Y1;
    r.GeomA = v.Bulge != 0 ? -1.0f : 0.0f;
    r.GeomB = v.Bulge;
    r.Feed = v.Bulge != 0 ? codes.ArcFeed : codes.Feed;
    r.OZValue = codes.OZ;
    r.Compensation = compensation;
    r.ToolNumber = tool;
    r.ToolList = toolList;
    r.Depth = depth;
    if (r.Depth == 0 && v.Flags70 == 32) r.Depth = std::fabs(model.PartThickness - v.Z1);
    if (r.Depth == 0) r.Depth = std::fabs(v.Elevation);
    r.DValue = codes.D != 0 ? codes.D : width;
    if (first) {
      SetSegmentStart(r, SegmentKind::Polyline);
      firstGeomA = r.GeomA;
      firstGeomB = r.GeomB;
      if (tapered) {
        SetSegmentStart(r, SegmentKind::Marker);
        r.GeomA = startWidth_;
        r.GeomB = endWidth_;
        followingKind = SegmentKind::Marker;
      }
    }
  }
  // A single vertex is no path; a closed polyline returns to its first vertex.
  if (table.Count() - firstRecord + 1 < 2) {
    discard();
    return true;
  }
  if (closed) {
    const PathRecord& front = table[firstRecord];
    const float x = front.X;
    const float y = front.Y;
    PathRecord& closing = table[table.Append()];
    closing.OpNumber = static_cast<std::int16_t>(operation - 3);
    closing.X = x;
    closing.Y = y;
    closing.Depth = depth;
    SetContinuation(closing, followingKind);
    closing.Compensation = compensation;
    closing.GeomA = firstGeomA;
    closing.GeomB = firstGeomB;
  }
  return true;
}

bool PathBuilder::BuildOperationPaths(JobContext& job, DrawingEntities& drawing, JobModel& model,
                                      EntityLoader& loader, int operation) {
  const std::string opLayer = model.OperationList.at(static_cast<std::size_t>(operation));
  if (operation - 3 > 32767) {
    job.GiveUp({"Too many routing layers: " + opLayer});
    return false;
  }
  loader.OperationLayer = opLayer;
  // Each entity gives at most three records (an arc's two and its spare
  // slot): room for all of them, so that the table is never copied while it
  // grows. Untouched room costs no memory.
  if (model.PathTable.Count() == 0) model.PathTable.Reserve(3 * drawing.UpperBound() + 1);
  CurrentEntity e;
  EntityType spare;
  int n = 1;
  for (const int at : RecordsOnLayer(drawing, opLayer)) {
    // A polyline takes its vertices up to its SEQEND along with it.
    if (at < n) continue;
    n = at;
    const EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(n)];
    const std::string_view type = CompactType(record, spare);
    if (type == "LINE" || type == "ARC") {
      loader.TagMatching = true;
      loader.Load(job, drawing, model, n, e);
      if (e.Face != 5) continue;
      const LayerCodeValues& codes = CodesOf(e.Layer, model.CodeOverride);
      if (!CheckCodes(job, codes, e.Layer, e.Sequence)) return false;
      if (type == "LINE") {
        AppendLine(codes, e, model, operation);
      } else {
        AppendArc(codes, e, model, operation);
      }
    } else if (type == "POLYLINE") {
      loader.Load(job, drawing, model, n, e);
      if (e.Face != 5) continue;
      if (!BuildPolyline(job, drawing, model, loader, operation, e, n)) return false;
    }
  }
  return true;
}

const std::vector<int>& PathBuilder::RecordsOnLayer(const DrawingEntities& drawing,
                                                    std::string_view layer) {
  if (indexedTable_ != drawing.EntityTable.data() || indexedSize_ != drawing.EntityTable.size()) {
    recordsOfLayer_.assign(drawing.Layers.size(), {});
    for (int n = 1; n <= drawing.UpperBound(); ++n) {
      recordsOfLayer_[drawing.EntityTable[static_cast<std::size_t>(n)].Layer].push_back(n);
    }
    indexedTable_ = drawing.EntityTable.data();
    indexedSize_ = drawing.EntityTable.size();
  }
  static const std::vector<int> kNone;
  const std::optional<LayerId> id = drawing.Layers.Find(layer);
  return id ? recordsOfLayer_[*id] : kNone;
}

void ReportUncutEntities(JobContext& job, const DrawingEntities& drawing, const JobModel& model) {
  const std::unordered_set<std::string_view> routingLayers(model.OperationList.begin() + 4,
                                                           model.OperationList.end());
  std::vector<char> routing(drawing.Layers.size());  // by layer id
  for (LayerId id = 0; id < routing.size(); ++id) {
    routing[id] = routingLayers.contains(drawing.Layers.View(id));
  }
  std::vector<std::string> uncut;
  const TypeField* lastType = nullptr;
  EntityType spare;
  for (int n = 1; n <= drawing.UpperBound(); ++n) {
    const EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(n)];
    if (!routing[record.Layer]) continue;
    // The type of the record looked at last is settled already.
    if (lastType != nullptr && record.EntityType == *lastType) continue;
    lastType = &record.EntityType;
    const std::string_view type = CompactType(record, spare);
    if (type.empty() || type == "LINE" || type == "ARC" || type == "POLYLINE" || type == "VERTEX" ||
        type == "SEQEND" || type.find("TEXT") != std::string_view::npos) {
      continue;
    }
    if (std::find(uncut.begin(), uncut.end(), type) == uncut.end()) uncut.emplace_back(type);
  }
  if (uncut.empty()) return;
  std::string line = "Not cut on routing layers:";
  for (const std::string& type : uncut) line += " " + type;
  job.ReportWarning(line);
}

}  // namespace varnolith
