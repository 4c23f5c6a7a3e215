#include "core/model/path_table.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace varnolith {
namespace {

std::vector<int> Kinds(const JobModel& job) {
  std::vector<int> kinds;
  for (int n = 1; n <= job.PathCount; ++n) kinds.push_back(job.PathTable[n].Kind);
  return kinds;
}

void AppendLine(JobModel& job, float x) {
  const int start = AppendPathRecord(job);
  job.PathTable[start].Kind = -1;
  job.PathTable[start].X = x;
  const int end = AppendPathRecord(job);
  job.PathTable[end].Kind = 1;
  job.PathTable[end].X = x + 1;
}

void AppendArc(JobModel& job) {
  const int first = AppendArcRecords(job);
  job.PathTable[first].Kind = -3;
  job.PathTable[first + 1].Kind = 3;
}

TEST(PathTable, AppendsZeroRecordsAfterRecordZero) {
  JobModel job;
  EXPECT_EQ(AppendPathRecord(job), 1);
  job.PathTable[1].Feed = 3000;
  EXPECT_EQ(AppendPathRecord(job), 2);
  EXPECT_EQ(job.PathCount, 2);
  EXPECT_EQ(job.PathTable.size(), 3u);
  EXPECT_EQ(job.PathTable[2], PathRecord{});
}

TEST(PathTable, ArcLeavesASpareSlotForTheNextAppend) {
  JobModel job;
  AppendLine(job, 0);
  AppendArc(job);
  EXPECT_EQ(job.PathCount, 4);
  ASSERT_EQ(job.PathTable.size(), 6u);
  EXPECT_EQ(job.PathTable[5].Kind, 0);
  AppendLine(job, 5);  // takes the spare slot
  EXPECT_EQ(job.PathCount, 6);
  EXPECT_EQ(job.PathTable.size(), 7u);
  EXPECT_EQ(job.PathTable[5].X, 5.0f);
  EXPECT_EQ(Kinds(job), (std::vector<int>{-1, 1, -3, 3, -1, 1}));
}

TEST(PathTable, KindZeroSlotsRemovedWhenBuildingEnds) {
  JobModel job;
  AppendArc(job);
  AppendArc(job);
  AppendArc(job);  // the last arc's spare slot stays at the end
  EXPECT_EQ(job.PathTable.size(), 8u);
  RemoveEmptySlots(job);
  EXPECT_EQ(job.PathCount, 6);
  EXPECT_EQ(job.PathTable.size(), 7u);
  EXPECT_EQ(Kinds(job), (std::vector<int>{-3, 3, -3, 3, -3, 3}));

  JobModel empty;
  AppendArcRecords(empty);  // reserved, never filled
  RemoveEmptySlots(empty);
  EXPECT_EQ(empty.PathCount, 0);
  EXPECT_EQ(empty.PathTable.size(), 1u);
}

TEST(PathTable, BulkRemovalSeesEveryRecordOnceInOrder) {
  JobModel job;
  for (int kind : {-1, 1, -4, 4, -5, 5, 5, -4, 4, -3, 3}) {
    job.PathTable[AppendPathRecord(job)].Kind = static_cast<std::int16_t>(kind);
  }
  std::vector<int> seen;
  bool removeNext = false;
  // A start marker goes together with the record after it.
  RemovePathRecordsIf(job, [&](int number, const PathRecord& record) {
    seen.push_back(number);
    const bool remove = removeNext || record.Kind == -4;
    removeNext = record.Kind == -4;
    return remove;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(Kinds(job), (std::vector<int>{-1, 1, -5, 5, 5, -3, 3}));
  EXPECT_EQ(job.PathTable.size(), 8u);
}

TEST(PathTable, BulkRemovalOverALargeTable) {
  JobModel job;
  constexpr int kRecords = 100000;
  for (int n = 1; n <= kRecords; ++n)
    job.PathTable[AppendPathRecord(job)].X = static_cast<float>(n);
  RemovePathRecordsIf(job, [](int number, const PathRecord&) { return number % 2 == 0; });
  ASSERT_EQ(job.PathCount, kRecords / 2);
  for (int n = 1; n <= job.PathCount; ++n)
    ASSERT_EQ(job.PathTable[n].X, static_cast<float>(2 * n - 1));
}

TEST(PathTable, DeleteMovesLaterRecordsDown) {
  JobModel job;
  AppendLine(job, 0);
  AppendLine(job, 10);
  DeletePathRecord(job, 2);
  EXPECT_EQ(job.PathCount, 3);
  EXPECT_EQ(Kinds(job), (std::vector<int>{-1, -1, 1}));
  EXPECT_EQ(job.PathTable[2].X, 10.0f);
  EXPECT_THROW(DeletePathRecord(job, 0), std::out_of_range);
  EXPECT_THROW(DeletePathRecord(job, 4), std::out_of_range);
}

TEST(PathTable, InsertAtFrontKeepsTheGivenOrder) {
  JobModel job;
  AppendLine(job, 0);
  PathRecord first;
  first.Kind = -4;
  first.Mark = -8;
  PathRecord second;
  second.Kind = 4;
  InsertAtFront(job, std::array{first, second});
  EXPECT_EQ(job.PathCount, 4);
  EXPECT_EQ(Kinds(job), (std::vector<int>{-4, 4, -1, 1}));
  EXPECT_EQ(job.PathTable[1].Mark, -8);
  EXPECT_EQ(job.PathTable[0], PathRecord{});
}

}  // namespace
}  // namespace varnolith
