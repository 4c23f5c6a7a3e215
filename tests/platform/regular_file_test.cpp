#include "core/platform/regular_file.h"

#include <gtest/gtest.h>

#include <string>

#include "special_files.h"
#include "test_directory.h"

namespace varnolith {
namespace {

TEST(RegularFile, ReadsTheWholeFile) {
  const TestDirectory dir;
  const std::string text = "0\r\nSECTION\r\n" + std::string(200'000, 'x') + std::string("\0end", 4);
  dir.Write("PART.DXF", text);
  std::string read;
  EXPECT_EQ(ReadRegularFile(dir.Dir() + "PART.DXF", read), RegularFileStatus::Opened);
  EXPECT_EQ(read, text);
  const RegularFile opened = OpenRegularFile(dir.Dir() + "PART.DXF");
  ASSERT_EQ(opened.Status, RegularFileStatus::Opened);
  EXPECT_EQ(opened.Size, text.size());
  std::fclose(opened.File);
  EXPECT_EQ(ReadRegularFile(dir.Dir() + "NONE.DXF", read), RegularFileStatus::CannotOpen);
}

// Refused at once: opening a FIFO that no one writes to must not wait.
class NotARegularFile : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(NotARegularFile, IsRefusedWithoutReading) {
  const TestDirectory dir;
  const std::string path = dir.Dir() + "PART.DXF";
  ASSERT_TRUE(MakeSpecialFile(GetParam(), path));
  std::string read = "left";
  EXPECT_EQ(ReadRegularFile(path, read), RegularFileStatus::NotRegular);
  EXPECT_EQ(read, "left");
  EXPECT_EQ(FileProblemLine(RegularFileStatus::NotRegular, path),
            "Unable to read " + path + " (not a regular file)");
}

INSTANTIATE_TEST_SUITE_P(Paths, NotARegularFile,
                         ::testing::Values(SpecialFile::Fifo, SpecialFile::EndlessDevice,
                                           SpecialFile::Directory),
                         [](const auto& row) { return std::string(NameOf(row.param)); });

}  // namespace
}  // namespace varnolith
