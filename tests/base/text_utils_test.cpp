#include "core/base/text_utils.h"

#include <gtest/gtest.h>

namespace varnolith {
namespace {

struct PathCase {
  std::string_view path, dir, name;
};
class SplitPath : public ::testing::TestWithParam<PathCase> {};
TEST_P(SplitPath, DirectoryAndFileName) {
  EXPECT_EQ(DirectoryPart(GetParam().path), GetParam().dir);
  EXPECT_EQ(FileNamePart(GetParam().path), GetParam().name);
}
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPath,
    ::testing::Values(PathCase{R"(C:\DXF\PART1.DXF)", R"(C:\DXF\)", "PART1.DXF"},
                      PathCase{"PART1", "", "PART1"}, PathCase{R"(C:\NC\)", R"(C:\NC\)", ""},
                      PathCase{"/home/ann/dxf/p.dxf", "/home/ann/dxf/", "p.dxf"},
                      PathCase{"/home/ann\\x.dxf", "/home/ann\\", "x.dxf"}));

TEST(BlankAndCompactText, NulsCountAsBlanks) {
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(std::string(10, '\0')));
  EXPECT_TRUE(IsBlankText("   "));
  EXPECT_FALSE(IsBlankText("\t"));
  EXPECT_EQ(CompactText(std::string("VERTEX") + std::string(4, '\0')), "VERTEX");
  EXPECT_EQ(CompactText("  10"), "10");
  EXPECT_EQ(CompactText("A B"), "AB");
}

TEST(ReplaceControlCharacters, BecomeBlanks) {
  EXPECT_EQ(ReplaceControlCharacters(std::string("G41\r\nR6\t") + '\0' + "\x7f"), "G41  R6   ");
  EXPECT_EQ(ReplaceControlCharacters("G42 R3 \xe9"), "G42 R3 \xe9");
}

}  // namespace
}  // namespace varnolith
