// Turns the lines, arcs and polylines of one routing layer into path
// records carrying the machining values of the layer's codes, or of a tag
// text placed on the entity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"
#include "core/interpret/entity_loader.h"
#include "core/model/job_model.h"

namespace varnolith {

// Every value a path record takes from one layer's codes read with one
// tag override, and what the range check says of them.
struct LayerCodeValues {
  std::string RangeProblem;  // empty when every code fits its field
  std::int32_t Spindle = 0, G = 0, Tool = 0, M = 0;
  ToolListText ToolList;
  CompensationText Compensation;
  float FeedFD = 0, FeedFR = 0, Feed = 0, ArcFeed = 0;
  float LeadLD = 0;
  bool LeadCodeSeen = false;
  float RampRO = 0, RampRI = 0, OZ = 0, K = 0, D = 0, Z = 0;
  bool ZAbsent = true;
  bool Excavation = false;  // an EXCAV layer: lines and arcs take -(K + 1) for OZ
};

class PathBuilder {
 public:
  // Appends the records of every top-face entity on the layer of
  // `model.OperationList[operation]`. False when the job was given up (a
  // code whose value does not fit its field).
  [[nodiscard]] bool BuildOperationPaths(JobContext& job, DrawingEntities& drawing, JobModel& model,
                                         EntityLoader& loader, int operation);

 private:
  // The header is loaded in `header`; `n` stands on the record after it and
  // is left after the polyline's SEQEND.
  bool BuildPolyline(JobContext& job, DrawingEntities& drawing, JobModel& model,
                     EntityLoader& loader, int operation, const CurrentEntity& header, int& n);

  // The numbers of the records on `layer`, ascending. The drawing's layers
  // stay as they are while its operations are built: the index is made once
  // per drawing table.
  const std::vector<int>& RecordsOnLayer(const DrawingEntities& drawing, std::string_view layer);

  // The codes of `layer` with `codeOverride`, read once per distinct pair: a
  // drawing has many entities on few layers.
  const LayerCodeValues& CodesOf(std::string_view layer, std::string_view codeOverride);

  // A polyline header without widths of its own keeps the last ones given.
  float startWidth_ = 0;
  float endWidth_ = 0;
  std::vector<std::vector<int>> recordsOfLayer_;  // by layer id
  const EntityRecord* indexedTable_ = nullptr;
  std::size_t indexedSize_ = 0;
  std::unordered_map<std::string, LayerCodeValues> codeCache_;
  std::string lastLayer_, lastOverride_;
  const LayerCodeValues* lastCodes_ = nullptr;
};

// One warning naming the entity types on routing layers that are never cut
// (CIRCLE, SPLINE, INSERT ...), so that nothing is left out silently.
void ReportUncutEntities(JobContext& job, const DrawingEntities& drawing, const JobModel& model);

}  // namespace varnolith
