#include "core/interpret/entity_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"

namespace varnolith {
namespace {

// The sequence number written after a layer's five-character prefix
// (ROUTE40F3000 gives 40), also behind underscores and blanks (ROUTE_40).
int LayerSequence(std::string_view layer) {
  if (layer.size() <= 5) return 0;
  std::string_view rest = layer.substr(5);
  double value = ParseDrawingNumber(rest);
  if (value == 0) {
    const std::size_t start = rest.find_first_not_of("_ ");
    if (start == std::string_view::npos) return 0;
    value = ParseDrawingNumber(rest.substr(start));
  }
  if (!std::isfinite(value) || std::fabs(value) > 2e9) return value < 0 ? -2000000000 : 2000000000;
  return static_cast<int>(RoundHalfEven(value));
}

int WholeNumber(std::string_view text) {
  const double value = ParseDrawingNumber(text);
  if (!std::isfinite(value) || std::fabs(value) > 2e9) return 0;
  return static_cast<int>(RoundHalfEven(value));
}

// Tolerance for a tag text lying on an entity's end point, drawing units.
constexpr float kTagTolerance = 0.01f;

// The cell of a coordinate in steps of the tag tolerance, kept within a
// range where cells of nearby values stay nearby; NaN and infinities have
// none (they lie on nothing).
constexpr double kCellsPerUnit = 100.0;
constexpr double kFarthestCell = 1e15;
bool TagCell(float value, std::int64_t& cell) {
  if (!std::isfinite(value)) return false;
  cell = static_cast<std::int64_t>(std::clamp(
      std::floor(static_cast<double>(value) * kCellsPerUnit), -kFarthestCell, kFarthestCell));
  return true;
}

std::uint64_t CellKey(std::int64_t x, std::int64_t y) {
  return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
}

}  // namespace

int EntityLoader::LastTagOn(const JobModel& model, float x, float y) {
  if (indexedModel_ != &model || indexedTagCount_ != model.TagCount) {
    tagCells_.clear();
    for (int i = 1; i <= model.TagCount; ++i) {
      const auto t = static_cast<std::size_t>(i);
      std::int64_t cx = 0, cy = 0;
      if (model.TagText[t].empty() || !TagCell(model.TagX[t], cx) || !TagCell(model.TagY[t], cy)) {
        continue;
      }
      tagCells_[CellKey(cx, cy)].push_back(i);
    }
    indexedModel_ = &model;
    indexedTagCount_ = model.TagCount;
  }
  std::int64_t cx = 0, cy = 0;
  if (!TagCell(x, cx) || !TagCell(y, cy)) return 0;
  int last = 0;
  // Two cells either way: a value within the tolerance lies at most one
  // cell away, and rounding may add one.
  for (std::int64_t dx = -2; dx <= 2; ++dx) {
    for (std::int64_t dy = -2; dy <= 2; ++dy) {
      const auto cell = tagCells_.find(CellKey(cx + dx, cy + dy));
      if (cell == tagCells_.end()) continue;
      for (const int i : cell->second) {
        const auto t = static_cast<std::size_t>(i);
        if (i > last && std::fabs(y - model.TagY[t]) < kTagTolerance &&
            std::fabs(x - model.TagX[t]) < kTagTolerance) {
          last = i;
        }
      }
    }
  }
  return last;
}

// A type whose blanks or NULs come before or inside its word.
std::string_view CompactOddType(const EntityRecord& record, EntityType& spare) {
  const std::string_view field = record.EntityType.View();
  static_assert(EntityType::capacity == 10);
  std::array<char, EntityType::capacity> kept{};
  const auto end = std::copy_if(field.begin(), field.end(), kept.begin(),
                                [](char c) { return c != ' ' && c != '\0'; });
  spare = EntityType(kept, static_cast<std::size_t>(end - kept.begin()));
  return spare.View();
}

void EntityLoader::Load(JobContext& job, DrawingEntities& drawing, JobModel& model, int& n,
                        CurrentEntity& e) {
  const EntityRecord& r = drawing.EntityTable.at(static_cast<std::size_t>(n));
  const float scale = model.DrawingScale;
  // Every field is written below, so the entity is not cleared first.
  e.Type = r.EntityType.View();
  e.Text = drawing.TextOf(r);
  e.Layer = drawing.LayerOf(r);
  e.X1 = r.X1 * scale;
  e.Y1 = r.Y1 * scale;
  e.X2 = r.X2 * scale;
  e.Y2 = r.Y2 * scale;
  e.Value40 = r.Value40 * scale;
  e.Value41 = r.Value41 * scale;
  e.Thickness = std::fabs(r.Thickness) * scale;
  e.Z1 = r.Z1;
  e.Z2 = r.Z2;
  e.Elevation = r.Elevation;
  e.Bulge = r.Bulge;
  e.Angle50 = r.Angle50;
  e.Angle51 = r.Angle51;
  e.Color = r.Color;
  e.Flags70 = r.Flags70;
  e.Justify = r.Justify;
  e.VerticesFollow = r.VerticesFollow;

  // Side faces carry their depth in Z; the top face its elevation.
  e.Face = r.Direction >= '1' && r.Direction <= '5' ? r.Direction - '0' : 0;
  const float oldX1 = e.X1;
  const float oldY1 = e.Y1;
  switch (e.Face) {
    case 1:
    case 2:
      e.X1 = std::fabs(e.X1);
      e.X2 = std::fabs(e.X2);
      e.Y2 = std::fabs(e.Y2);
      e.Y1 = std::fabs(e.Z1);
      e.Elevation = std::fabs(oldY1);
      break;
    case 3:
    case 4:
      e.X1 = std::fabs(e.Z1);
      e.Y1 = std::fabs(oldX1);
      e.X2 = std::fabs(e.X2);
      e.Y2 = std::fabs(e.Y2);
      e.Elevation = std::fabs(oldY1);
      break;
    case 5:
      e.X1 = std::fabs(e.X1);
      e.X2 = std::fabs(e.X2);
      e.Y2 = std::fabs(e.Y2);
      e.Elevation = std::fabs(e.Z1);
      break;
    default:
      e.Face = 5;
      break;
  }
  if (e.Face == 5 && e.Type == "VERTEX    " && e.Layer.substr(0, 2) == "RO") {
    e.Elevation = e.Thickness;
    e.Thickness = 0;
  }

  if (!sequenceLayer_ || *sequenceLayer_ != r.Layer) {
    sequenceLayer_ = r.Layer;
    layerSequence_ = LayerSequence(e.Layer);
  }
  e.Sequence = layerSequence_;

  if (e.Value40 == e.Value41 && e.Layer == OperationLayer) {
    if (model.TagCount > 0 && TagMatching) {
      // The last tag lying on either end point gives the codes.
      const int tag = std::max(LastTagOn(model, e.X1, e.Y1), LastTagOn(model, e.X2, e.Y2));
      model.CodeOverride.clear();
      if (tag > 0) model.CodeOverride = model.TagText[static_cast<std::size_t>(tag)];
      const int op = WholeNumber(model.CodeOverride);
      const int lastOp = static_cast<int>(model.OpTexts.size()) - 1;
      if (op > 0 && op <= lastOp && !model.OpTexts[static_cast<std::size_t>(op)].empty()) {
        model.CodeOverride = model.OpTexts[static_cast<std::size_t>(op)];
      }
      if (!model.CodeOverride.empty()) e.Sequence = WholeNumber(model.CodeOverride);
      TagMatching = false;
    }
    if (e.Sequence > model.MaxSequence && e.Sequence <= 32767) {
      model.MaxSequence = static_cast<std::int16_t>(e.Sequence);
    }
  }

  ++n;
  if (n % 10 == 0) {
    const int upper = drawing.UpperBound();
    const int percent = static_cast<int>(std::lround(30.0 * n / (upper > 0 ? upper : 1)));
    if (job.Meter(2) < percent) job.SetMeter(2, percent);
  }
}

}  // namespace varnolith
