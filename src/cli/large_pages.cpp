// Memory on 2 MB pages where the system allows it. Touching a fresh 4 kB
// page costs a fault, which on a virtual machine outweighs the work done in
// it many times over, while a 2 MB page comes with one fault for all of it.
//
// - Every allocation of a large page or more starts and ends on a large-page
//   boundary and carries the hint, so a table gets large pages from its
//   first record on, whichever stage makes it. A few freed ones are kept
//   for later large requests they can hold: the tables of a large drawing's
//   stages follow one another, and clearing fresh pages for each was much of
//   their time.
// - Middle-sized blocks (the lists a stage builds and drops) come from one
//   region on large pages, in power-of-two sizes, and a freed block is kept
//   for the next of its size: the next stage's lists land on memory that
//   has been touched already instead of on fresh 4 kB pages.
// - Smaller blocks are malloc's.
//
// This replaces the global operator new of the program that links it:
// varnolith-cli, and the benchmarks that time it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include <malloc.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = std::size_t{4} << 10;

void* LargeAllocation(std::size_t bytes) {
  const std::size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
  if (whole < bytes) return nullptr;
  void* memory = std::aligned_alloc(kLargePage, whole);
  // A refused hint leaves ordinary pages, which work as well, only slower.
  if (memory != nullptr) (void)madvise(memory, whole, MADV_HUGEPAGE);
  return memory;
}

// Large blocks freed and kept for reuse, with the bytes each holds. A
// request takes the smallest that holds it, so that a short list does not
// take the block a large table could have used.
class KeptLargeBlocks {
 public:
  void* Take(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Block* best = nullptr;
    for (Block& block : blocks_) {
      if (block.memory != nullptr && block.size >= bytes &&
          (best == nullptr || block.size < best->size)) {
        best = &block;
      }
    }
    if (best == nullptr) return nullptr;
    // The pages past the request go back to the system: a block kept from
    // a large table would otherwise hold them while a smaller one uses it.
    // Whole pages only: malloc keeps its own words right after the block.
    const std::size_t used = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    const std::size_t whole = best->size & ~(kSmallPage - 1);
    if (whole > used) {
      (void)madvise(static_cast<char*>(best->memory) + used, whole - used, MADV_DONTNEED);
    }
    return std::exchange(best->memory, nullptr);
  }

  // The smallest kept block goes back to the system when all places are taken.
  void Keep(void* memory) {
    Block kept{memory, malloc_usable_size(memory)};
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      Block* place = &blocks_[0];
      for (Block& block : blocks_) {
        if (block.memory == nullptr) {
          place = &block;
          break;
        }
        if (block.size < place->size) place = &block;
      }
      if (place->memory != nullptr && place->size > kept.size) {
        std::free(memory);
        return;
      }
      std::swap(*place, kept);
    }
    std::free(kept.memory);
  }

 private:
  struct Block {
    void* memory = nullptr;
    std::size_t size = 0;
  };
  std::mutex mutex_;
  std::array<Block, 4> blocks_{};
};

// Blocks of 16 kB up to a large page, each size a power of two, cut from one
// reserved region and kept for reuse once freed. Where the region cannot be
// had or is used up, malloc serves.
class MiddleBlocks {
 public:
  static constexpr std::size_t kSmallest = std::size_t{16} << 10;

  void* Take(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!Reserved()) return nullptr;
    const int kind = KindOf(bytes);
    const std::size_t size = kSmallest << kind;
    if (void* block = kept_[kind]) {
      kept_[kind] = *static_cast<void**>(block);
      return block;
    }
    if (size > kRegion - used_) return nullptr;
    char* block = region_.load(std::memory_order_relaxed) + used_;
    sizes_[used_ / kSmallest] = static_cast<std::uint8_t>(kind);
    used_ += size;
    return block;
  }

  // Takes the block back when it is one of these; false otherwise.
  bool Give(void* memory) {
    char* const region = region_.load(std::memory_order_acquire);
    const auto at = reinterpret_cast<std::uintptr_t>(memory);
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    if (region == nullptr || at < start || at - start >= kRegion) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    const int kind = sizes_[(at - start) / kSmallest];
    *static_cast<void**>(memory) = kept_[kind];
    kept_[kind] = memory;
    return true;
  }

 private:
  static constexpr std::size_t kRegion = std::size_t{256} << 20;  // address space only
  static constexpr int kKinds = 8;                                // 16 kB to 2 MB

  // The smallest size that holds `bytes`, by its number: kSmallest << kind.
  static int KindOf(std::size_t bytes) {
    int kind = 0;
    while ((kSmallest << kind) < bytes) ++kind;
    return kind;
  }

  bool Reserved() {
    if (region_.load(std::memory_order_relaxed) != nullptr) return true;
    if (refused_) return false;
    void* reserved = mmap(nullptr, kRegion + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) {
      refused_ = true;
      return false;
    }
    // The region starts on the first large-page boundary inside the reservation.
    char* const start = static_cast<char*>(reserved);
    char* const aligned =
        start + (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
    (void)madvise(aligned, kRegion, MADV_HUGEPAGE);
    region_.store(aligned, std::memory_order_release);
    return true;
  }

  std::mutex mutex_;
  // Read without the lock by Give: set once, before any block is handed out.
  std::atomic<char*> region_{nullptr};
  bool refused_ = false;
  std::size_t used_ = 0;
  std::array<void*, kKinds> kept_{};  // freed blocks of each size, linked through their first bytes
  std::array<std::uint8_t, kRegion / kSmallest> sizes_{};  // the size of the block starting there
};

// Made before the first allocation and never destroyed: blocks are freed
// until the very end of the program.
MiddleBlocks& Middle() {
  alignas(MiddleBlocks) static unsigned char place[sizeof(MiddleBlocks)];
  static MiddleBlocks* const blocks = new (place) MiddleBlocks;
  return *blocks;
}
KeptLargeBlocks& KeptLarge() {
  alignas(KeptLargeBlocks) static unsigned char place[sizeof(KeptLargeBlocks)];
  static KeptLargeBlocks* const blocks = new (place) KeptLargeBlocks;
  return *blocks;
}

}  // namespace

void* operator new(std::size_t bytes) {
  void* memory = nullptr;
  if (bytes >= kLargePage) {
    memory = KeptLarge().Take(bytes);
    if (memory == nullptr) memory = LargeAllocation(bytes);
  } else {
    if (bytes >= MiddleBlocks::kSmallest) memory = Middle().Take(bytes);
    if (memory == nullptr) memory = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// Large blocks go back through free; GCC cannot see that this operator new
// hands out malloc's memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
  if (memory == nullptr || Middle().Give(memory)) return;
  // Without its size, a large block is told by what malloc holds for it.
  if (malloc_usable_size(memory) >= kLargePage) {
    KeptLarge().Keep(memory);
  } else {
    std::free(memory);
  }
}
// With its size, only a large request was served a large block.
void operator delete(void* memory, std::size_t bytes) noexcept {
  if (bytes >= kLargePage) {
    KeptLarge().Keep(memory);
  } else if (!Middle().Give(memory)) {
    std::free(memory);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
