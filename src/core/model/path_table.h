// Record operations on the path table. Records 1..PathCount carry paths;
// record 0 carries none. Slots beyond PathCount are spare slots (Kind 0)
// that an arc leaves for the next append. Edits that touch many records
// are done in one pass, so no stage shifts the whole table per record.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/model/job_model.h"

namespace varnolith {

// Appends one record with every field zero and returns its number; a spare
// slot left by an arc is taken first. In the header: the builders append
// several records per entity.
inline int AppendPathRecord(JobModel& job) {
  const int number = job.PathCount + 1;
  const auto slot = static_cast<std::size_t>(number);
  if (slot < job.PathTable.size()) {
    job.PathTable[slot] = PathRecord{};
  } else {
    job.PathTable.emplace_back();
  }
  job.PathCount = number;
  return number;
}

// Appends an arc's two records and keeps a third slot as a spare (Kind 0)
// for the next append. Returns the number of the first record; PathCount
// counts the two.
int AppendArcRecords(JobModel& job);

// Removes data record `number` (1..PathCount) and moves the records after it
// down by one.
void DeletePathRecord(JobModel& job, int number);

// Removes, in one pass, every data record for which remove(number, record)
// is true; `number` is the record's number before the pass, and the
// predicate is called once per record in ascending order, so it may carry
// state (e.g. "also the record after this one"). Spare slots are dropped.
template <typename Predicate>
void RemovePathRecordsIf(JobModel& job, Predicate remove) {
  std::vector<PathRecord>& table = job.PathTable;
  int kept = 1;
  for (int number = 1; number <= job.PathCount; ++number) {
    auto& record = table[static_cast<std::size_t>(number)];
    if (remove(number, std::as_const(record))) continue;
    if (kept != number) table[static_cast<std::size_t>(kept)] = record;
    ++kept;
  }
  table.resize(static_cast<std::size_t>(kept));
  job.PathCount = kept - 1;
}

// Removes every slot 1.. still holding Kind 0 once building has ended, the
// spare slot of a last arc included; PathCount then counts the records left.
void RemoveEmptySlots(JobModel& job);

// Inserts the records, in the order given, in front of record 1.
void InsertAtFront(JobModel& job, std::span<const PathRecord> records);

}  // namespace varnolith
