#include "core/model/path_table.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace varnolith {

int AppendArcRecords(JobModel& job) {
  const int first = AppendPathRecord(job);
  AppendPathRecord(job);
  const auto spare = static_cast<std::size_t>(job.PathCount) + 1;
  if (spare < job.PathTable.size()) {
    job.PathTable[spare] = PathRecord{};
  } else {
    job.PathTable.emplace_back();
  }
  return first;
}

void DeletePathRecord(JobModel& job, int number) {
  if (number < 1 || number > job.PathCount) {
    throw std::out_of_range("path record " + std::to_string(number) + " does not exist");
  }
  job.PathTable.erase(job.PathTable.begin() + number);
  --job.PathCount;
}

void RemoveEmptySlots(JobModel& job) {
  job.PathCount = static_cast<int>(job.PathTable.size()) - 1;
  RemovePathRecordsIf(job, [](int, const PathRecord& record) { return record.Kind == 0; });
}

void InsertAtFront(JobModel& job, std::span<const PathRecord> records) {
  job.PathTable.insert(std::next(job.PathTable.begin()), records.begin(), records.end());
  job.PathCount += static_cast<int>(records.size());
}

}  // namespace varnolith
