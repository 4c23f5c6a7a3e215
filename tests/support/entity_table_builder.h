// Entity tables built in memory for tests of the stages that rewrite layers.
#pragma once

#include <string>
#include <vector>

#include "core/dxf/entity_table.h"

namespace varnolith {

// One LINE per layer name, with record 1 and the last record blank, as the
// reader leaves the table.
inline DrawingEntities DrawingWithLayers(const std::vector<std::string>& layers) {
  DrawingEntities drawing;
  for (const std::string& layer : layers) {
    EntityRecord record;
    record.EntityType.Assign("LINE");
    drawing.SetLayer(record, layer);
    drawing.EntityTable.push_back(record);
  }
  drawing.EntityTable.emplace_back();
  return drawing;
}

}  // namespace varnolith
