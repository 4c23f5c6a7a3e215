#include "core/job/batch_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "special_files.h"
#include "test_directory.h"

namespace varnolith {
namespace {

TEST(BatchListFile, ReadsAListAndRefusesAFifo) {
  const TestDirectory dir;
  dir.Write("BATCH.LST", "PART1 P1\r\nPART2\r\n");
  std::string problem;
  EXPECT_EQ(ReadBatchListFile(dir.Dir() + "BATCH.LST", problem), "PART1 P1\r\nPART2\r\n");
  EXPECT_EQ(problem, "");

  // A list that never comes must not hold the batch.
  const std::string fifo = dir.Dir() + "JOBS.LST";
  ASSERT_TRUE(MakeSpecialFile(SpecialFile::Fifo, fifo));
  EXPECT_EQ(ReadBatchListFile(fifo, problem), std::nullopt);
  EXPECT_EQ(problem, "Unable to read " + fifo + " (not a regular file)");
  EXPECT_EQ(ReadBatchListFile(dir.Dir() + "NONE.LST", problem), std::nullopt);
  EXPECT_EQ(problem, "Unable to open " + dir.Dir() + "NONE.LST");
}

}  // namespace
}  // namespace varnolith
