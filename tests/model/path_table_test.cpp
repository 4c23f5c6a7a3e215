#include "core/model/path_table.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace varnolith {
namespace {

std::vector<int> Kinds(const PathTable& table) {
  std::vector<int> kinds;
  for (const PathRecord& record : table.Records()) kinds.push_back(record.Kind);
  return kinds;
}

void AppendLine(PathTable& table, float x) {
  PathRecord& start = table[table.Append()];
  SetSegmentStart(start, SegmentKind::Line);
  start.X = x;
  PathRecord& end = table[table.Append()];
  SetContinuation(end, SegmentKind::Line);
  end.X = x + 1;
}

void AppendArc(PathTable& table) {
  const int first = table.AppendArc();
  SetSegmentStart(table[first], SegmentKind::Arc);
  SetContinuation(table[first + 1], SegmentKind::Arc);
}

TEST(PathTable, AppendsZeroRecordsAfterRecordZero) {
  PathTable table;
  EXPECT_EQ(table.Append(), 1);
  table[1].Feed = 3000;
  EXPECT_EQ(table.Append(), 2);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Slots(), 3);
  EXPECT_EQ(table[2], PathRecord{});
}

TEST(PathTable, ArcLeavesASpareSlotForTheNextAppend) {
  PathTable table;
  AppendLine(table, 0);
  AppendArc(table);
  EXPECT_EQ(table.Count(), 4);
  ASSERT_EQ(table.Slots(), 6);
  EXPECT_TRUE(IsEmptySlot(table[5]));
  AppendLine(table, 5);  // takes the spare slot
  EXPECT_EQ(table.Count(), 6);
  EXPECT_EQ(table.Slots(), 7);
  EXPECT_EQ(table[5].X, 5.0f);
  EXPECT_EQ(Kinds(table), (std::vector<int>{-1, 1, -3, 3, -1, 1}));
}

TEST(PathTable, KindZeroSlotsRemovedWhenBuildingEnds) {
  PathTable table;
  AppendArc(table);
  AppendArc(table);
  AppendArc(table);  // the last arc's spare slot stays at the end
  EXPECT_EQ(table.Slots(), 8);
  table.RemoveEmptySlots();
  EXPECT_EQ(table.Count(), 6);
  EXPECT_EQ(table.Slots(), 7);
  EXPECT_EQ(Kinds(table), (std::vector<int>{-3, 3, -3, 3, -3, 3}));

  PathTable empty;
  empty.AppendArc();  // reserved, never filled
  empty.RemoveEmptySlots();
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.Slots(), 1);
}

TEST(PathTable, RollBackRestoresTheSpareSlot) {
  PathTable table;
  AppendArc(table);
  const PathTable before = table;
  const PathTable::Checkpoint checkpoint = table.Save();
  AppendLine(table, 7);  // takes the spare slot
  AppendArc(table);
  table.RollBack(checkpoint);
  EXPECT_EQ(table, before);
  AppendLine(table, 9);
  EXPECT_EQ(Kinds(table), (std::vector<int>{-3, 3, -1, 1}));
  EXPECT_EQ(table[3].X, 9.0f);
}

TEST(PathTable, BulkRemovalSeesEveryRecordOnceInOrder) {
  PathTable table;
  for (int kind : {-1, 1, -4, 4, -5, 5, 5, -4, 4, -3, 3}) {
    table[table.Append()].Kind = static_cast<std::int16_t>(kind);
  }
  std::vector<int> seen;
  bool removeNext = false;
  // A start marker goes together with the record after it.
  table.RemoveIf([&](int number, const PathRecord& record) {
    seen.push_back(number);
    const bool remove = removeNext || StartsSegment(record, SegmentKind::Marker);
    removeNext = StartsSegment(record, SegmentKind::Marker);
    return remove;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(Kinds(table), (std::vector<int>{-1, 1, -5, 5, 5, -3, 3}));
  EXPECT_EQ(table.Slots(), 8);
}

TEST(PathTable, BulkRemovalOverALargeTable) {
  PathTable table;
  constexpr int kRecords = 100000;
  for (int n = 1; n <= kRecords; ++n) table[table.Append()].X = static_cast<float>(n);
  table.RemoveIf([](int number, const PathRecord&) { return number % 2 == 0; });
  ASSERT_EQ(table.Count(), kRecords / 2);
  for (int n = 1; n <= table.Count(); ++n) ASSERT_EQ(table[n].X, static_cast<float>(2 * n - 1));
}

TEST(PathTable, InsertAtFrontKeepsTheGivenOrder) {
  PathTable table;
  AppendLine(table, 0);
  PathRecord first;
  SetSegmentStart(first, SegmentKind::Marker);
  MarkRouteStart(first);
  PathRecord second;
  SetContinuation(second, SegmentKind::Marker);
  table.InsertAtFront(std::array{first, second});
  EXPECT_EQ(table.Count(), 4);
  EXPECT_EQ(Kinds(table), (std::vector<int>{-4, 4, -1, 1}));
  EXPECT_TRUE(IsRouteStart(table[1]));
  EXPECT_EQ(table[0], PathRecord{});
}

TEST(PathTable, KeepInOrderDropsWhatItDoesNotName) {
  PathTable table;
  for (int n = 1; n <= 6; ++n) table[table.Append()].X = static_cast<float>(n);
  table.KeepInOrder({5, 1, 6, 2});
  ASSERT_EQ(table.Count(), 4);
  EXPECT_EQ(table.Slots(), 5);
  std::vector<float> xs;
  for (const PathRecord& record : table.Records()) xs.push_back(record.X);
  EXPECT_EQ(xs, (std::vector<float>{5, 1, 6, 2}));
}

TEST(PathTable, InsertRunsPutsEachRunAfterItsRecord) {
  PathTable table;
  for (int n = 1; n <= 4; ++n) table[table.Append()].X = static_cast<float>(n);
  std::vector<PathRecord> leads(3);
  leads[0].X = 40;
  leads[1].X = 20;
  leads[2].X = 21;
  // By descending place; of two at one place, the later goes in front.
  const std::array<PathTable::Insertion, 3> runs{{{4, 0, 1}, {2, 1, 1}, {2, 2, 1}}};
  table.InsertRuns(runs, leads);
  std::vector<float> xs;
  for (const PathRecord& record : table.Records()) xs.push_back(record.X);
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 21, 20, 3, 4, 40}));
  EXPECT_EQ(table.Slots(), table.Count() + 1);
}

}  // namespace
}  // namespace varnolith
