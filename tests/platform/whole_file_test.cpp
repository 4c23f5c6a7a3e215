#include "core/platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_directory.h"

namespace varnolith {
namespace {

// The pieces in order, empty ones included, and a longer file it replaces
// cut to them; a piece larger than one write takes several.
TEST(WholeFile, WritesThePiecesInOrderOverALongerFile) {
  const TestDirectory dir;
  dir.Write("P", std::string(100, 'x'));
  const std::string large(3 << 20, 'L');
  EXPECT_FALSE(ReplaceWholeFile(dir.Dir() + "P", {"G71\r\n", "", large, "M2\r\n"}));
  EXPECT_EQ(dir.Read("P"), "G71\r\n" + large + "M2\r\n");
  EXPECT_FALSE(ReplaceWholeFile(dir.Dir() + "P", {"", "M2"}));
  EXPECT_EQ(dir.Read("P"), "M2");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"P"});
}

TEST(WholeFile, MissingDirectoryIsAnError) {
  const TestDirectory dir;
  const std::error_code error = ReplaceWholeFile(dir.Dir() + "none/P", {"M2\r\n"});
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(dir.Exists("none"));
}

// A failed replacement leaves the earlier file and no temporary one.
TEST(WholeFile, FailedReplacementLeavesTheEarlierFile) {
  const TestDirectory dir;
  dir.Write("P", "old\r\n");
  std::filesystem::create_directory(dir.Path() / "D");
  EXPECT_EQ(ReplaceWholeFile(dir.Dir() + "D", {"M2\r\n"}), NotRegularFile());
  EXPECT_EQ(ReplaceWholeFile(dir.Dir() + std::string("P\0X", 3), {"M2\r\n"}),
            std::errc::invalid_argument);
  EXPECT_EQ(dir.Read("P"), "old\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"D", "P"}));
}

TEST(WholeFile, AppendsCreatesAndStartsNew) {
  const TestDirectory dir;
  const std::string list = dir.Dir() + "L";
  EXPECT_FALSE(AppendLocked(list, "A\r\n", false));
  EXPECT_FALSE(AppendLocked(list, "B\r\n", false));
  EXPECT_EQ(dir.Read("L"), "A\r\nB\r\n");
  EXPECT_FALSE(AppendLocked(list, "C\r\n", true));
  EXPECT_EQ(dir.Read("L"), "C\r\n");
}

TEST(WholeFile, ReadsTheHeadOfARegularFileOnly) {
  const TestDirectory dir;
  dir.Write("P", "*HEAD\r\nREST");
  std::error_code error;
  EXPECT_EQ(ReadRegularFileHead(dir.Dir() + "P", 5, error), "*HEAD");
  EXPECT_EQ(ReadRegularFileHead(dir.Dir() + "P", 100, error), "*HEAD\r\nREST");
  EXPECT_EQ(ReadRegularFileHead(dir.Dir() + "none", 100, error), std::nullopt);
  EXPECT_FALSE(error);
  std::filesystem::create_directory(dir.Path() / "D");
  EXPECT_EQ(ReadRegularFileHead(dir.Dir() + "D", 100, error), std::nullopt);
  EXPECT_FALSE(error);
}

}  // namespace
}  // namespace varnolith
