// Large tables on 2 MB pages where the system allows it: filling a table of
// a million records page by page costs a fault every 4 kB, which on a
// virtual machine outweighs the work done in the table. Every allocation of
// a large page or more starts and ends on a large-page boundary and
// carries the hint, so a table gets large pages from its first record on,
// whichever stage makes it.
//
// This replaces the global operator new, so it is compiled into each program
// rather than archived in the core library, where nothing would pull it in.
// The sanitizers bring their own allocation functions, which stay in place.
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNOLITH_LARGE_PAGES 0
#endif
#endif
#if !defined(VARNOLITH_LARGE_PAGES) && defined(__SANITIZE_ADDRESS__)
#define VARNOLITH_LARGE_PAGES 0
#endif
#if !defined(VARNOLITH_LARGE_PAGES)
#define VARNOLITH_LARGE_PAGES 1
#endif

#if VARNOLITH_LARGE_PAGES
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSmallestLarge = kLargePage;

void* LargeAllocation(std::size_t bytes) {
  const std::size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
  if (whole < bytes) return nullptr;
  void* memory = std::aligned_alloc(kLargePage, whole);
#if defined(MADV_HUGEPAGE)
  // A refused hint leaves ordinary pages, which work as well, only slower.
  if (memory != nullptr) (void)madvise(memory, whole, MADV_HUGEPAGE);
#endif
  return memory;
}

}  // namespace

void* operator new(std::size_t bytes) {
  void* memory =
      bytes >= kSmallestLarge ? LargeAllocation(bytes) : std::malloc(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// Both kinds of memory go back through free; GCC cannot see that this
// operator new hands out malloc's memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
