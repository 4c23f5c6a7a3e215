// Reads one drawing entity for the interpretation stages: scaled to the
// drawing's scale, turned onto its face, with its sequence number and, for
// routing entities, the codes of a tag text lying on one of its end points.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/short_text.h"
#include "core/context/job_context.h"
#include "core/dxf/entity_table.h"
#include "core/model/job_model.h"

namespace varnolith {

// EntityLoader::Load writes every field, as it does not clear the entity.
struct CurrentEntity {
  std::string_view Type;  // 10 characters, NULs as blanks
  std::string_view Text;
  std::string_view Layer;  // 114 characters
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Z1 = 0, Z2 = 0;
  float Elevation = 0, Thickness = 0;  // thickness as a scaled magnitude
  float Value40 = 0, Value41 = 0, Bulge = 0, Angle50 = 0, Angle51 = 0;
  std::int16_t Color = 0, Flags70 = 0, Justify = 0, VerticesFollow = 0;
  int Face = 5;      // 1..4 side faces, 5 the top face
  int Sequence = 0;  // from the layer name or a tag; range checked where stored
};

struct EntityLoader {
  // Set by the path builder before a LINE, ARC or polyline vertex; cleared
  // once the tags have been matched.
  bool TagMatching = false;
  // Layer of the operation being built; tags are matched only on it.
  std::string_view OperationLayer;

  // Loads record `n` into `entity` and advances `n`.
  void Load(JobContext& job, DrawingEntities& drawing, JobModel& model, int& n,
            CurrentEntity& entity);

 private:
  // The last tag lying on (x, y) within the tag tolerance; 0 for none.
  int LastTagOn(const JobModel& model, float x, float y);

  // The tags by the 0.01-unit cell of their position, each cell's tags in
  // ascending order: a drawing may hold thousands of tags. Made once per
  // job model's tag list.
  std::unordered_map<std::uint64_t, std::vector<int>> tagCells_;
  const JobModel* indexedModel_ = nullptr;
  int indexedTagCount_ = -1;
  // The sequence number of the layer read last: entities of one layer
  // mostly follow one another. A loader reads the records of one drawing.
  std::optional<LayerId> sequenceLayer_;
  int layerSequence_ = 0;
};

// The compacted entity type of a record, NULs read as blanks ("POLYLINE"):
// a view of the record's own field, or of `spare` where blanks or NULs come
// before or inside the word and it is put together there. Every record of a
// drawing asks for it, several times over, so the common case copies nothing.
using EntityType = ShortText<10>;
std::string_view CompactOddType(const EntityRecord& record, EntityType& spare);
inline std::string_view CompactType(const EntityRecord& record, EntityType& spare) {
  const TypeField& field = record.EntityType;
  if (field.WordLength() == TypeField::kOddWord) return CompactOddType(record, spare);
  return field.View().substr(0, field.WordLength());
}

}  // namespace varnolith
