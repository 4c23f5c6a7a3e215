#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZER_ALLOCATION 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZER_ALLOCATION 1
#endif

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

TEST(LargePages, LargeTablesStartOnALargePage) {
#if defined(SANITIZER_ALLOCATION)
  GTEST_SKIP() << "the sanitizer's own allocation is in place";
#else
  for (std::size_t bytes :
       {std::size_t{8} << 20, (std::size_t{9} << 20) + 3, std::size_t{64} << 20}) {
    std::vector<char> table;
    table.reserve(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % kLargePage, 0u) << bytes;
    table.assign(bytes, 'x');  // the whole of it is usable
    EXPECT_EQ(table.back(), 'x');
  }
#endif
}

TEST(LargePages, SizeBeyondRoundingIsRefused) {
#if defined(SANITIZER_ALLOCATION)
  GTEST_SKIP() << "the sanitizer's own allocation is in place";
#else
  // Rounded up to whole large pages it would wrap round to a tiny block.
  // Held where the optimizer cannot see it, which would refuse the call itself.
  volatile std::size_t bytes = std::numeric_limits<std::size_t>::max() - 16;
  EXPECT_THROW((void)::operator new(bytes), std::bad_alloc);
#endif
}

}  // namespace
