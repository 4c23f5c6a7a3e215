#include "core/model/path_table.h"

#include <algorithm>
#include <iterator>

namespace varnolith {

int PathTable::AppendArc() {
  const int first = Append();
  Append();
  if (count_ + 1 < Slots()) {
    (*this)[count_ + 1] = PathRecord{};
  } else {
    records_.emplace_back();
  }
  return first;
}

void PathTable::AppendRecords(std::span<const PathRecord> records) {
  records_.resize(static_cast<std::size_t>(count_) + 1);
  records_.insert(records_.end(), records.begin(), records.end());
  count_ += static_cast<int>(records.size());
}

void PathTable::InsertAtFront(std::span<const PathRecord> records) {
  records_.insert(std::next(records_.begin()), records.begin(), records.end());
  count_ += static_cast<int>(records.size());
}

void PathTable::RollBack(Checkpoint checkpoint) {
  count_ = checkpoint.count;
  records_.resize(static_cast<std::size_t>(checkpoint.slotCount));
  if (count_ + 1 < Slots()) (*this)[count_ + 1] = PathRecord{};
}

void PathTable::ClearSlotAfterLast() {
  records_.resize(static_cast<std::size_t>(count_) + 2);
  records_.back() = PathRecord{};
}

void PathTable::RemoveEmptySlots() {
  count_ = Slots() - 1;
  RemoveIf([](int, const PathRecord& record) { return IsEmptySlot(record); });
}

void PathTable::DropTrailingEmptySlot() {
  if (count_ > 0 && IsEmptySlot((*this)[count_])) --count_;
}

void PathTable::KeepInOrder(std::vector<int> order) {
  const auto kept = static_cast<int>(order.size());
  const int count = Slots() - 1;
  std::vector<char> listed(records_.size(), 0);
  for (int n : order) listed[static_cast<std::size_t>(n)] = 1;
  for (int n = 1; n <= count; ++n) {
    if (!listed[static_cast<std::size_t>(n)]) order.push_back(n);
  }
  // Place p (record p + 1) takes record order[p]; each cycle of the
  // permutation is followed once, a place marked done by naming itself.
  const auto placeOf = [&order](int number) -> int& {
    return order[static_cast<std::size_t>(number - 1)];
  };
  for (int n = 1; n <= count; ++n) {
    if (placeOf(n) == n) continue;
    const PathRecord held = (*this)[n];
    int at = n;
    while (placeOf(at) != n) {
      const int from = placeOf(at);
      (*this)[at] = (*this)[from];
      placeOf(at) = at;
      at = from;
    }
    (*this)[at] = held;
    placeOf(at) = at;
  }
  records_.resize(static_cast<std::size_t>(kept) + 1);
  count_ = kept;
}

void PathTable::InsertRuns(std::span<const Insertion> insertions,
                           std::span<const PathRecord> records) {
  std::size_t added = 0;
  for (const Insertion& insertion : insertions) added += insertion.Count;
  records_.resize(static_cast<std::size_t>(count_) + 1);
  const auto at = [this](std::size_t number) {
    return records_.begin() + static_cast<std::ptrdiff_t>(number);
  };
  std::size_t end = records_.size();  // the run still to move ends here
  records_.resize(end + added);
  auto to = records_.end();
  for (const Insertion& insertion : insertions) {
    const auto from = static_cast<std::size_t>(insertion.After) + 1;
    to = std::move_backward(at(from), at(end), to);
    const auto first = records.begin() + static_cast<std::ptrdiff_t>(insertion.First);
    to = std::move_backward(first, first + static_cast<std::ptrdiff_t>(insertion.Count), to);
    end = from;
  }
  count_ += static_cast<int>(added);
}

}  // namespace varnolith
