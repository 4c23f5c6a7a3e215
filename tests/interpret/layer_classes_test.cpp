#include "core/interpret/layer_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text_utils.h"
#include "support/entity_table_builder.h"

namespace varnolith {
namespace {

// Layers of records 2 on; the blank last record shows as "".
std::vector<std::string> LayersAfterSplit(const std::vector<std::string>& layers) {
  DrawingEntities drawing = DrawingWithLayers(layers);
  JobModel job;
  ClassifyAndSplitLayers(drawing, job);
  std::vector<std::string> out;
  for (std::size_t r = 2; r < drawing.EntityTable.size(); ++r) {
    out.push_back(CompactText(drawing.LayerOf(drawing.EntityTable[r])));
  }
  return out;
}

struct SplitCase {
  std::vector<std::string> layers;
  std::vector<std::string> expected;
};
class CompositeLayers : public ::testing::TestWithParam<SplitCase> {};
TEST_P(CompositeLayers, SplitIntoOneLayerPerOperation) {
  EXPECT_EQ(LayersAfterSplit(GetParam().layers), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Layers, CompositeLayers,
    ::testing::Values(
        SplitCase{{"BORDER$F4000"}, {"BORDER", "", "ROUTEF4000"}},
        SplitCase{{"BORDERUR$F4000$T2"}, {"BORDERUR", "", "ROUTE1F4000", "ROUTE2T2"}},
        SplitCase{{"VBORE$T3"}, {"VBORE", "", "VBORET3"}},
        SplitCase{{"VBOREG2Z3$T1"}, {"VBOREG2Z3", "", "VBORET1Z3G2"}},
        SplitCase{{"GROOV2$T1"}, {"GROOV2", "", "GROOVET1"}},
        SplitCase{{"DRILLINGT5Z3$T1"}, {"DRILLINGT5Z3", "", "DRILLINGT1Z3"}},
        SplitCase{{"PANEL$F1", "ROUT$F1"}, {"PANEL$F1", "ROUT$F1", ""}},
        SplitCase{{"ROUTEF3000$F5000"}, {"ROUTE1F3000", "", "ROUTE2F5000"}},
        SplitCase{{"ROUTE3F3000Z5$F5000$T4"},
                  {"ROUTE40F3000Z5", "", "ROUTE41F5000Z5", "ROUTE42T4Z5"}},
        SplitCase{{"ROUTE1T2$F100"}, {"ROUTE20T2", "", "ROUTE21F100T2"}},
        // Records of one layer apart from each other.
        SplitCase{{"ROUTE1T2$F100", "ROUTE3", "ROUTE1T2$F100"},
                  {"ROUTE20T2", "ROUTE40", "ROUTE20T2", "", "ROUTE21F100T2", "ROUTE21F100T2"}},
        // A section with its own T keeps it.
        SplitCase{{"ROUTE1T2Z5G3$T4F100"}, {"ROUTE20T2Z5G3", "", "ROUTE21T4F100Z5G3"}},
        SplitCase{{"EXCAV2K3T4Z.5$F100"}, {"EXCAV30K3T4Z.5", "", "EXCAV31F100Z.5T4"}},
        SplitCase{{"ROUTE3", "ROUTE12F100", "EXCAV7"}, {"ROUTE40", "ROUTE130F100", "EXCAV80", ""}},
        // Sequence digits only: a leading zero is a digit, a blank is not.
        SplitCase{{"ROUTE05F1", "ROUTE 5F1", "ROUTE0F1"},
                  {"ROUTE60F1", "ROUTE5F1", "ROUTE0F1", ""}}));

TEST(CompositeLayers, PolylineCopiesFollowEachOtherInOrder) {
  DrawingEntities drawing;
  for (const char* type : {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"}) {
    EntityRecord record;
    record.EntityType.Assign(type);
    drawing.SetLayer(record, "ROUTE2F3000$F5000");
    record.X1 = static_cast<float>(drawing.EntityTable.size());
    drawing.EntityTable.push_back(record);
  }
  drawing.EntityTable.emplace_back();
  JobModel job;
  job.CodeOverride = "Z9T9";  // a left-over override must not leak into the sections
  ClassifyAndSplitLayers(drawing, job);
  EXPECT_EQ(job.CodeOverride, "");
  ASSERT_EQ(drawing.UpperBound(), 10);
  for (int i = 0; i < 4; ++i) {
    const EntityRecord& original = drawing.EntityTable[2 + i];
    EntityRecord copy = drawing.EntityTable[7 + i];
    EXPECT_EQ(CompactText(drawing.LayerOf(original)), "ROUTE30F3000");
    EXPECT_EQ(CompactText(drawing.LayerOf(copy)), "ROUTE31F5000");
    copy.Layer = original.Layer;
    EXPECT_EQ(copy, original);
  }
}

TEST(CompositeLayers, ManySectionsEnd) {
  const std::string allDollars(114, '$');
  const std::string route = "ROUTE" + std::string(109, '$');
  DrawingEntities drawing = DrawingWithLayers({allDollars, route, "VBORE" + std::string(109, '$')});
  JobModel job;
  ClassifyAndSplitLayers(drawing, job);
  // Each "$" of the route and boring layers becomes one copy.
  ASSERT_EQ(drawing.UpperBound(), 5 + 2 * 109);
  EXPECT_EQ(std::string(drawing.LayerOf(drawing.EntityTable[2])), allDollars);
  EXPECT_EQ(CompactText(drawing.LayerOf(drawing.EntityTable[3])), "ROUTE1");
  int routes = 0;
  for (std::size_t r = 6; r < drawing.EntityTable.size(); ++r) {
    const std::string layer = CompactText(drawing.LayerOf(drawing.EntityTable[r]));
    EXPECT_EQ(layer.find('$'), std::string::npos) << layer;
    if (layer.starts_with("ROUTE")) {
      ++routes;
      EXPECT_EQ(layer, "ROUTE" + std::to_string(routes + 1));
    } else {
      EXPECT_EQ(layer, "VBORE");
    }
  }
  EXPECT_EQ(routes, 109);
}

// A layer of many sections multiplies the table; it takes room for the
// records it ends with, not for a table grown step by step.
TEST(CompositeLayers, TableTakesRoomForItsRecordsOnly) {
  std::string sections = "ROUTE1T2";
  for (int n = 0; n < 20; ++n) sections += "$F" + std::to_string(n);
  std::vector<std::string> layers;
  for (int n = 0; n < 300; ++n) layers.push_back(n % 3 == 0 ? "BORDER$F1$F2" : sections);
  DrawingEntities drawing = DrawingWithLayers(layers);
  JobModel job;
  ClassifyAndSplitLayers(drawing, job);
  // A border line becomes a border and two routes, a route line 21 routes.
  const std::size_t records = 2 + 100 * 3 + 200 * 21;
  EXPECT_EQ(drawing.EntityTable.size(), 1 + records);
  EXPECT_LE(drawing.EntityTable.capacity(), 1 + records);
}

TEST(CompositeLayers, LongNamesAreCutAt114Characters) {
  const std::string codes(103, 'F');
  // The longer sequence number pushes the last character out of the field.
  const std::vector<std::string> layers = LayersAfterSplit({"ROUTE99" + codes + "$T1"});
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0], "ROUTE1000" + codes);
  EXPECT_EQ(layers[2], "ROUTE101T");
}

TEST(LayerClasses, TestsOnTheName) {
  EXPECT_TRUE(BeginsWithBorder("BORDERUR"));
  EXPECT_FALSE(BeginsWithBorder("XBORDER"));
  EXPECT_TRUE(IsBorderLayer("XBORDER"));
  EXPECT_TRUE(IsPanelLayer("MYPANEL1"));
  for (const char* layer : {"ROUTE40", "XROUT", "ROTARY", "EXCAV2"}) {
    EXPECT_TRUE(IsRoutingLayer(layer)) << layer;
  }
  EXPECT_FALSE(IsRoutingLayer("VBORE"));
  EXPECT_TRUE(IsExcavationLayer("EXCAV2"));
  EXPECT_FALSE(IsExcavationLayer("ROUTE2"));
}

}  // namespace
}  // namespace varnolith
