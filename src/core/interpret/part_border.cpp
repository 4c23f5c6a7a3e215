#include "core/interpret/part_border.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"

namespace varnolith {
namespace {

constexpr std::size_t kBorderSlot = 5;

void GiveUpWithoutBorder(JobContext& job) {
  job.GiveUp({"Part BORDER or PANEL Layer NOT Found!!!", "CONVERSION PROCESS ABORTED."});
}

// Extends the border by a point; the last border point decides the thickness.
void AddBorderPoint(JobModel& model, std::string_view layer, float thicknessCandidate, float x,
                    float y) {
  Extents& ext = model.Extent;
  ext.MinX[kBorderSlot] = std::min(ext.MinX[kBorderSlot], x);
  ext.MinY[kBorderSlot] = std::min(ext.MinY[kBorderSlot], y);
  ext.MaxX[kBorderSlot] = std::max(ext.MaxX[kBorderSlot], x);
  ext.MaxY[kBorderSlot] = std::max(ext.MaxY[kBorderSlot], y);
  const float zCode = static_cast<float>(LayerCodes(layer, model.CodeOverride).ZCode());
  model.PartThickness = zCode != 0 ? zCode : thicknessCandidate;
}

}  // namespace

bool ScanBorderAndOperations(JobContext& job, DrawingEntities& drawing, JobModel& model,
                             EntityLoader& loader) {
  model.PointTolerance = 8e-4f;
  // The routing layers listed so far, for a quick look-up in drawings of
  // many layers.
  std::unordered_set<std::string> listed(model.OperationList.begin() + 4,
                                         model.OperationList.end());
  // A routing layer is listed when first met; records of one layer need
  // not follow one another.
  std::vector<char> met(drawing.Layers.size());  // by layer id
  bool borderSeen = false;
  CurrentEntity e;
  EntityType spare;
  int n = 1;
  const int upper = drawing.UpperBound();
  while (n <= upper) {
    const EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(n)];
    if (!std::exchange(met[record.Layer], true)) {
      const std::string_view layer = drawing.LayerOf(record);
      if (IsRoutingLayer(layer) && listed.emplace(layer).second) {
        model.OperationList.emplace_back(layer);
      }
    }
    const std::string_view type = CompactType(record, spare);
    if (type == "EOF") break;
    if (type == "LINE") {
      loader.Load(job, drawing, model, n, e);
      if (IsBorderLayer(e.Layer)) {
        const float candidate = e.Thickness != 0 ? e.Thickness : std::fabs(e.Z1);
        AddBorderPoint(model, e.Layer, candidate, e.X1, e.Y1);
        AddBorderPoint(model, e.Layer, candidate, e.X2, e.Y2);
        borderSeen = true;
      }
    } else if (type == "POLYLINE") {
      loader.Load(job, drawing, model, n, e);
      if (!IsBorderLayer(e.Layer) || e.Flags70 == 4) continue;
      const float candidate = e.Thickness != 0 ? e.Thickness : std::fabs(e.Z1);
      const std::string headerLayer(e.Layer);
      while (n <= upper &&
             CompactType(drawing.EntityTable[static_cast<std::size_t>(n)], spare) == "VERTEX") {
        loader.Load(job, drawing, model, n, e);
        AddBorderPoint(model, headerLayer, candidate, e.X1, e.Y1);
        borderSeen = true;
      }
    } else if (type == "SOLID") {
      loader.Load(job, drawing, model, n, e);
      if (!IsPanelLayer(e.Layer)) continue;
      Extents& ext = model.Extent;
      const float scale = model.DrawingScale;
      ext.MinX[kBorderSlot] = e.X1;
      ext.MaxX[kBorderSlot] = e.X2;
      ext.MaxY[kBorderSlot] = e.Y1;
      ext.MinY[kBorderSlot] = e.Angle50 * scale;
      if (ext.MinX[kBorderSlot] > ext.MaxX[kBorderSlot]) {
        std::swap(ext.MinX[kBorderSlot], ext.MaxX[kBorderSlot]);
      }
      if (ext.MinY[kBorderSlot] > ext.MaxY[kBorderSlot]) {
        std::swap(ext.MinY[kBorderSlot], ext.MaxY[kBorderSlot]);
      }
      ext.Width[kBorderSlot] = std::fabs(ext.MaxX[kBorderSlot] - ext.MinX[kBorderSlot]);
      ext.Height[kBorderSlot] = std::fabs(ext.MaxY[kBorderSlot] - ext.MinY[kBorderSlot]);
      model.PartThickness = e.Thickness;
      if (ext.Width[kBorderSlot] * ext.Height[kBorderSlot] == 0) {
        GiveUpWithoutBorder(job);
        return false;
      }
      model.PanelFound = 1;
      borderSeen = true;
    } else {
      ++n;
    }
  }
  // A drawing without any border would be machined from a meaningless origin.
  if (!borderSeen) {
    GiveUpWithoutBorder(job);
    return false;
  }
  return true;
}

void DecideUnits(const Settings& settings, JobModel& model) {
  Extents& ext = model.Extent;
  ext.Width[kBorderSlot] = std::fabs(ext.MaxX[kBorderSlot] - ext.MinX[kBorderSlot]);
  ext.Height[kBorderSlot] = std::fabs(ext.MaxY[kBorderSlot] - ext.MinY[kBorderSlot]);
  model.PartOriginX = ext.MinX[kBorderSlot];
  model.PartOriginY = ext.MinY[kBorderSlot];
  double limitX = ParseDrawingNumber(settings.InchMetricX);
  double limitY = ParseDrawingNumber(settings.InchMetricY);
  if (limitX == 0) limitX = 200;
  if (limitY == 0) limitY = 100;
  model.DrawingInInches = ext.Width[kBorderSlot] < limitX && ext.Height[kBorderSlot] < limitY;
  model.PointTolerance = model.DrawingInInches ? 3.0f / 25.4f : 3.0f;
}

void WarnOfHeaderUnits(JobContext& job, const DrawingEntities& drawing, const JobModel& model) {
  if (drawing.HeaderUnits == HeaderUnit::Inches && !model.DrawingInInches) {
    job.ReportWarning(
        "$INSUNITS says inches, part size says millimetres: converted in millimetres");
  } else if (drawing.HeaderUnits == HeaderUnit::Millimetres && model.DrawingInInches) {
    job.ReportWarning("$INSUNITS says millimetres, part size says inches: converted in inches");
  }
}

void MoveIntoPartFrame(JobModel& model) {
  for (PathRecord& r : model.PathTable.Records()) {
    r.Face = 5;
    r.X -= model.PartOriginX;
    r.Y -= model.PartOriginY;
    if (StartsSegment(r, SegmentKind::Arc)) {  // the centre
      r.GeomA -= model.PartOriginX;
      r.GeomB -= model.PartOriginY;
    }
  }
}

void MirrorForOriginCorner(JobModel& model) {
  const float width = model.Extent.Width[kBorderSlot];
  const float height = model.Extent.Height[kBorderSlot];
  for (PathRecord& r : model.PathTable.Records()) {
    if (model.OriginRight) {
      r.X = width - r.X;
      if (StartsSegment(r, SegmentKind::Arc)) r.GeomA = width - r.GeomA;
    }
    if (model.OriginTop) {
      r.Y = height - r.Y;
      if (StartsSegment(r, SegmentKind::Arc)) r.GeomB = height - r.GeomB;
    }
  }
}

}  // namespace varnolith
