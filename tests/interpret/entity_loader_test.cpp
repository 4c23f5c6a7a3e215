#include "core/interpret/entity_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/entity_table_builder.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

// Type fields as the reader leaves them (blank padded, NULs in a blank
// record) and as hostile drawings may hold them, against their compacted
// type. Fields of one word then padding take a quicker road than others.
TEST(CompactType, DropsBlanksAndNulsAnywhere) {
  using namespace std::literals;
  const struct {
    std::string_view field;  // ten characters
    std::string_view type;
  } cases[] = {
      {"\0\0\0\0\0\0\0\0\0\0"sv, ""},
      {"          ", ""},
      {"LINE      ", "LINE"},
      {"LINE\0\0\0\0\0\0"sv, "LINE"},
      {"POLYLINE  ", "POLYLINE"},
      {"LWPOLYLINE", "LWPOLYLINE"},
      {"ABCDEFGHI ", "ABCDEFGHI"},
      {"ABCDEFGH\0 "sv, "ABCDEFGH"},
      {"ABCDEFGH J", "ABCDEFGHJ"},
      {"ABCDEFGHI\0"sv, "ABCDEFGHI"},
      {"ABCDEFG  J", "ABCDEFGJ"},
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},
      {" LINE     ", "LINE"},
      {"LW POLY   ", "LWPOLY"},
      {"LINE\0ARC  "sv, "LINEARC"},
      {"A        B", "AB"},
      {"\t\xC3\xA9\x80Z     ", "\t\xC3\xA9\x80Z"},
      {"\xA0Z \xA0      ", "\xA0Z\xA0"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.field.size(), 10u);
    EntityRecord record;
    record.EntityType.Assign(c.field);
    EntityType spare;
    EXPECT_EQ(CompactType(record, spare), c.type) << "[" << std::string(c.field) << "]";
  }
}

// The sequence number follows every change of layer, the unset layer and
// a layer read as NULs included.
TEST(EntityLoader, SequenceFollowsTheLayerOfEachRecord) {
  DrawingEntities drawing = DrawingWithLayers(
      {"ROUTE10", "ROUTE10", "ROUTE20", "ROUTE10", "", "", "ROUTE_30", "ROUTE20"});
  drawing.EntityTable[6].Layer = kUnsetLayer;
  drawing.SetLayer(drawing.EntityTable[7], std::string(kLayerWidth, '\0'));
  const std::vector<int> expected = {10, 10, 20, 10, 0, 0, 30, 20};
  ASSERT_EQ(drawing.UpperBound(), static_cast<int>(expected.size()) + 2);
  RecordingHost host;
  JobContext job(host);
  JobModel model;
  EntityLoader loader;
  CurrentEntity entity;
  for (int n = 2, i = 0; n < drawing.UpperBound(); ++i) {
    const int read = n;
    loader.Load(job, drawing, model, n, entity);
    EXPECT_EQ(entity.Sequence, expected[static_cast<std::size_t>(i)]) << "record " << read;
  }
}

}  // namespace
}  // namespace varnolith
