#include "core/platform/whole_file.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(WriteWholeFile(dir.Dir() + "P", {"G71\r\n", "", large, "M2\r\n"}));
  EXPECT_EQ(dir.Read("P"), "G71\r\n" + large + "M2\r\n");
  EXPECT_FALSE(WriteWholeFile(dir.Dir() + "P", {"", "M2"}));
  EXPECT_EQ(dir.Read("P"), "M2");
}

TEST(WholeFile, MissingDirectoryIsAnError) {
  const TestDirectory dir;
  const std::error_code error = WriteWholeFile(dir.Dir() + "none/P", {"M2\r\n"});
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(dir.Exists("none"));
}

}  // namespace
}  // namespace varnolith
