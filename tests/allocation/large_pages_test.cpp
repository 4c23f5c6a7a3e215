#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

TEST(LargePages, LargeTablesStartOnALargePage) {
  for (std::size_t bytes :
       {std::size_t{8} << 20, (std::size_t{9} << 20) + 3, std::size_t{64} << 20}) {
    std::vector<char> table;
    table.reserve(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % kLargePage, 0u) << bytes;
    table.assign(bytes, 'x');  // the whole of it is usable
    EXPECT_EQ(table.back(), 'x');
  }
}

TEST(LargePages, SizeBeyondRoundingIsRefused) {
  // Rounded up to whole large pages it would wrap round to a tiny block.
  // Held where the optimizer cannot see it, which would refuse the call itself.
  volatile std::size_t bytes = std::numeric_limits<std::size_t>::max() - 16;
  EXPECT_THROW((void)::operator new(bytes), std::bad_alloc);
}

// A table's block, kept once the table is freed, serves a smaller table
// after it: the smaller one is usable whole, and the memory around the
// block, malloc's own included, keeps what it holds. Large blocks freed
// before make malloc serve the block from its heap, between its own.
TEST(LargePages, AKeptBlockServesASmallerTable) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  std::vector<std::unique_ptr<std::vector<char>>> held;
  for (int i = 0; i < 6; ++i) held.push_back(std::make_unique<std::vector<char>>(30 * kMB, 'h'));
  held.clear();
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<std::vector<char>>(30 * kMB, 'h'));
  std::vector<std::vector<char>> around;
  for (std::size_t bytes : {20 * kMB + 5, 9 * kMB + 7}) {
    auto table = std::make_unique<std::vector<char>>(bytes, 'b');
    for (std::size_t small : {std::size_t{24}, std::size_t{4000}, std::size_t{200} << 10}) {
      around.emplace_back(small, static_cast<char>(around.size() % 100 + 1));
    }
    table.reset();
    std::vector<char> reused(bytes / 3 + 1, 's');
    EXPECT_EQ(std::count(reused.begin(), reused.end(), 's'),
              static_cast<std::ptrdiff_t>(reused.size()));
    for (std::size_t small = 16; small < (std::size_t{1} << 20); small *= 3) {
      around.emplace_back(small, static_cast<char>(around.size() % 100 + 1));
    }
  }
  for (std::size_t i = 0; i < around.size(); ++i) {
    EXPECT_EQ(std::count(around[i].begin(), around[i].end(), static_cast<char>(i % 100 + 1)),
              static_cast<std::ptrdiff_t>(around[i].size()))
        << i;
  }
}

// Blocks of every kind, from two threads at once: none is handed out twice
// while in use, and what is written in one stays there.
TEST(LargePages, BlocksInUseNeverOverlap) {
  constexpr std::size_t kRounds = 4000;
  auto work = [](unsigned seed, bool& sound) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(1, std::size_t{3} << 20);
    std::vector<std::pair<unsigned char*, std::size_t>> held;
    for (std::size_t round = 0; round < kRounds; ++round) {
      if (held.size() < 8 && random() % 2 == 0) {
        const std::size_t bytes = size(random) >> (random() % 12);
        auto* block = static_cast<unsigned char*>(::operator new(bytes + 1));
        std::memset(block, static_cast<int>(round % 251), bytes + 1);
        held.emplace_back(block, bytes + 1);
      } else if (!held.empty()) {
        const auto [block, bytes] = held.back();
        held.pop_back();
        const unsigned char mark = block[0];
        for (std::size_t i = 0; i < bytes; i += 509) sound = sound && block[i] == mark;
        sound = sound && block[bytes - 1] == mark;
        ::operator delete(block);
      }
    }
    for (const auto& [block, bytes] : held) ::operator delete(block);
  };
  bool firstSound = true, secondSound = true;
  std::thread second(work, 2u, std::ref(secondSound));
  work(1u, firstSound);
  second.join();
  EXPECT_TRUE(firstSound);
  EXPECT_TRUE(secondSound);
}

}  // namespace
