// The path table: the job's path records, numbered from 0. Records
// 1..Count() carry paths; record 0 carries none. Slots beyond Count() are
// spare slots (empty records) that an arc leaves for the next append.
// Edits that touch many records are done in one pass, so no stage shifts
// the whole table per record.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/model/path_record.h"

namespace varnolith {

class PathTable {
 public:
  PathTable() : records_(1) {}

  // The number of the last data record.
  int Count() const { return count_; }
  // Record 0, the data records and the spare slots.
  int Slots() const { return static_cast<int>(records_.size()); }

  // Record `number`, 0..Slots() - 1.
  PathRecord& operator[](int number) { return records_[static_cast<std::size_t>(number)]; }
  const PathRecord& operator[](int number) const {
    return records_[static_cast<std::size_t>(number)];
  }
  // The data records 1..Count(), or first..last of them.
  std::span<PathRecord> Records() { return Records(1, count_); }
  std::span<const PathRecord> Records() const { return Records(1, count_); }
  std::span<PathRecord> Records(int first, int last) {
    return {records_.data() + first, static_cast<std::size_t>(last - first + 1)};
  }
  std::span<const PathRecord> Records(int first, int last) const {
    return {records_.data() + first, static_cast<std::size_t>(last - first + 1)};
  }

  // Room for this many records in all, so that appending copies nothing.
  void Reserve(int records) { records_.reserve(static_cast<std::size_t>(records) + 1); }

  // Appends one record with every field zero and returns its number; a
  // spare slot left by an arc is taken first. In the header: the builders
  // append several records per entity.
  int Append() {
    ++count_;
    if (count_ < Slots()) {
      (*this)[count_] = PathRecord{};
    } else {
      records_.emplace_back();
    }
    return count_;
  }
  // Appends a copy of `record` the same way.
  int Append(const PathRecord& record) {
    const int number = Append();
    (*this)[number] = record;
    return number;
  }
  // Appends an arc's two records and keeps a third slot as a spare for the
  // next append. Returns the number of the first record; Count() counts the
  // two.
  int AppendArc();
  // Appends the records behind the last data record; spare slots go.
  void AppendRecords(std::span<const PathRecord> records);
  // Inserts the records, in the order given, in front of record 1.
  void InsertAtFront(std::span<const PathRecord> records);

  // Where the table stood, to take back what was appended since.
  struct Checkpoint {
    int count = 0;
    int slotCount = 1;
  };
  Checkpoint Save() const { return {count_, Slots()}; }
  // Takes back every record appended since `checkpoint`; a slot that was
  // spare then is spare again.
  void RollBack(Checkpoint checkpoint);

  // Makes slot Count() + 1 an empty spare slot, so that a walk may look one
  // record past the last; slots beyond it go.
  void ClearSlotAfterLast();

  // Removes, in one pass, every data record for which remove(number,
  // record) is true; `number` is the record's number before the pass, and
  // the predicate is called once per record in ascending order, so it may
  // carry state (e.g. "also the record after this one") and change a record
  // it keeps. Spare slots are dropped.
  template <typename Predicate>
  void RemoveIf(Predicate remove) {
    int kept = 1;
    for (int number = 1; number <= count_; ++number) {
      PathRecord& record = (*this)[number];
      if (remove(number, record)) continue;
      if (kept != number) (*this)[kept] = record;
      ++kept;
    }
    records_.resize(static_cast<std::size_t>(kept));
    count_ = kept - 1;
  }
  // Removes every slot 1.. still empty once building has ended, the spare
  // slot of a last arc included; Count() then counts the records left.
  void RemoveEmptySlots();
  // A last data record that is empty carries no path: it becomes a spare slot.
  void DropTrailingEmptySlot();

  // Rearranges the table in place so that it holds the records `order`
  // names, in that order, and nothing else.
  void KeepInOrder(std::vector<int> order);

  // A run of `Count` records, from `First` on in a list of records, to go
  // between record `After` and the record after it.
  struct Insertion {
    int After = 0;
    std::size_t First = 0, Count = 0;
  };
  // Inserts the runs in one pass from the table's end, each run of records
  // between two insertion points moving up once. `insertions` go by
  // descending `After`; of two at one place, the later goes in front.
  // Spare slots go first.
  void InsertRuns(std::span<const Insertion> insertions, std::span<const PathRecord> records);

  // Spare slots included.
  bool operator==(const PathTable&) const = default;

 private:
  std::vector<PathRecord> records_;
  int count_ = 0;
};

}  // namespace varnolith
