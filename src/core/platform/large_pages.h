// Large tables backed by 2 MB pages where the system allows it: filling a
// table of a million records page by page costs a fault every 4 kB, which
// on a virtual machine outweighs the work done in the table.
#pragma once

#include <cstddef>
#include <vector>

namespace varnolith {

// A hint for the memory [data, data + bytes): ranges smaller than a few
// large pages are left alone. Nothing changes on a system without the hint.
void AdviseLargePages(const void* data, std::size_t bytes);

// The hint for a table's whole capacity.
template <typename T>
void AdviseLargePages(const std::vector<T>& table) {
  AdviseLargePages(table.data(), table.capacity() * sizeof(T));
}

}  // namespace varnolith
