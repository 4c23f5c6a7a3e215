#include "core/dxf/entity_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnolith {
namespace {

// Far more layers than one after another, met in one order and then again
// in another: each keeps the number it was first given, after the unset
// layer's 0.
TEST(LayerPool, NumbersTextsInTheOrderFirstInterned) {
  constexpr int kLayers = 40;
  LayerPool pool;
  for (int i = 0; i < kLayers; ++i) {
    const int at = (7 * i) % kLayers;
    EXPECT_EQ(pool.Intern("ROUTE" + std::to_string(at)), static_cast<LayerId>(i + 1));
  }
  ASSERT_EQ(pool.size(), static_cast<std::size_t>(kLayers + 1));
  for (int i = 0; i < kLayers; ++i) {
    const int at = (13 * i) % kLayers;
    const std::string text = "ROUTE" + std::to_string(at);
    const LayerId id = pool.Intern(text);
    EXPECT_EQ(pool.size(), static_cast<std::size_t>(kLayers + 1));
    EXPECT_EQ(pool.View(id), text + std::string(kLayerWidth - text.size(), ' '));
    EXPECT_EQ(pool.Find(pool.View(id)), id);
  }
  EXPECT_FALSE(pool.Find("ROUTE1").has_value());  // not padded to the field's width
}

// A text cut to the field's width, and NULs however they come, are one
// layer each.
TEST(LayerPool, EqualFieldsHaveOneNumber) {
  LayerPool pool;
  const std::string longLayer = "ROUTE1" + std::string(kLayerWidth, 'X');
  const LayerId cut = pool.Intern(longLayer);
  EXPECT_EQ(pool.Intern(longLayer.substr(0, kLayerWidth)), cut);
  EXPECT_EQ(pool.Intern(longLayer + "Y"), cut);
  EXPECT_EQ(pool.Intern(FixedText<kLayerWidth>{}), kUnsetLayer);
  EXPECT_EQ(pool.Intern(std::string(kLayerWidth, '\0')), kUnsetLayer);
  EXPECT_EQ(pool.View(kUnsetLayer), std::string(kLayerWidth, '\0'));
  EXPECT_NE(pool.Intern(""), kUnsetLayer);  // blanks, not NULs
}

// A copied drawing keeps its records' layers, and its pool goes on
// numbering without touching the original's.
TEST(LayerPool, ACopyNumbersAsTheOriginal) {
  DrawingEntities drawing;
  for (const char* layer : {"BORDER", "ROUTE2", "BORDER", "NOTES"}) {
    drawing.SetLayer(drawing.EntityTable[static_cast<std::size_t>(drawing.OpenRecord())], layer);
  }
  DrawingEntities copy = drawing;
  for (std::size_t r = 0; r < drawing.EntityTable.size(); ++r) {
    EXPECT_EQ(copy.EntityTable[r].Layer, drawing.EntityTable[r].Layer);
    EXPECT_EQ(copy.LayerOf(copy.EntityTable[r]), drawing.LayerOf(drawing.EntityTable[r]));
  }
  const LayerId added = copy.Layers.Intern("ROUTE3");
  EXPECT_EQ(added, static_cast<LayerId>(drawing.Layers.size()));
  EXPECT_FALSE(drawing.Layers.Find(copy.Layers.View(added)).has_value());
}

}  // namespace
}  // namespace varnolith
