#include "core/platform/regular_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/special_files.h"
#include "support/test_directory.h"

namespace varnolith {
namespace {

TEST(RegularFile, ReadsTheWholeFile) {
  const TestDirectory dir;
  const std::string text = "0\r\nSECTION\r\n" + std::string(200'000, 'x') + std::string("\0end", 4);
  dir.Write("PART.DXF", text);
  const RegularFileText read = ReadRegularFile(dir.Dir() + "PART.DXF", text.size());
  EXPECT_EQ(read.Problem, "");
  EXPECT_EQ(read.Text, text);
  EXPECT_EQ(ReadRegularFile(dir.Dir() + "PART.DXF", text.size() - 1).Problem,
            "larger than " + std::to_string(text.size() - 1) + " bytes");
  const RegularFile opened = OpenRegularFile(dir.Dir() + "PART.DXF");
  ASSERT_EQ(opened.Status, RegularFileStatus::Opened);
  EXPECT_EQ(opened.Size, text.size());
  std::fclose(opened.File);
  const RegularFileText none = ReadRegularFile(dir.Dir() + "NONE.DXF", text.size());
  EXPECT_TRUE(none.Missing);
  EXPECT_EQ(none.Problem, "No such file or directory");
  EXPECT_EQ(OpenRegularFile(dir.Dir() + "NONE.DXF").Status, RegularFileStatus::CannotOpen);
}

// Refused at once: opening a FIFO that no one writes to must not wait.
class NotARegularFile : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(NotARegularFile, IsRefusedWithoutReading) {
  const TestDirectory dir;
  const std::string path = dir.Dir() + "PART.DXF";
  ASSERT_TRUE(MakeSpecialFile(GetParam(), path));
  EXPECT_EQ(OpenRegularFile(path).Status, RegularFileStatus::NotRegular);
  const RegularFileText read = ReadRegularFile(path, 1 << 20);
  EXPECT_NE(read.Problem, "");
  EXPECT_EQ(read.Text, "");
  EXPECT_EQ(FileProblemLine(RegularFileStatus::NotRegular, path),
            "Unable to read " + path + " (not a regular file)");
}

INSTANTIATE_TEST_SUITE_P(Paths, NotARegularFile,
                         ::testing::Values(SpecialFile::Fifo, SpecialFile::EndlessDevice,
                                           SpecialFile::Directory),
                         [](const auto& row) { return std::string(NameOf(row.param)); });

}  // namespace
}  // namespace varnolith
