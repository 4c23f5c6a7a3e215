#include "core/interpret/entity_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
    EXPECT_EQ(CompactType(record), c.type) << "[" << std::string(c.field) << "]";
  }
}

}  // namespace
}  // namespace varnolith
