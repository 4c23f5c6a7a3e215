// The texts of the numbers a program met lately, each worked out once: a
// program's coordinates repeat (every segment starts where the one before
// it ended), and turning a number into its text (or reading a number back
// from its text) is the dearest part of writing a line.
#pragma once

#include <bit>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnolith {

// `format` turns a Number into its text, or anything else worked out from
// the number alone, so a value's bits name the result. The table holds
// 2^SlotBits results: fewer where few values are met, so that it costs fewer
// fresh pages.
template <typename Number, typename Format, int SlotBits = 12>
class NumberTexts {
  static_assert(std::is_floating_point_v<Number>);

 public:
  explicit NumberTexts(Format format) : format_(std::move(format)) {}

  using Result = std::invoke_result_t<const Format&, Number>;
  // Results are made over one another without being destroyed.
  static_assert(std::is_trivially_destructible_v<Result>);

  // Valid until the next call.
  const Result& Of(Number value) {
    const auto bits = std::bit_cast<Bits>(value);
    Slot& slot = slots_[static_cast<std::size_t>((bits * kSpread) >> kShift)];
    if (!slot.filled || slot.bits != bits) {
      // Made over the slot's earlier result, which needs no destroying.
      ::new (static_cast<void*>(&slot.result)) Result(format_(value));
      slot.bits = bits;
      slot.filled = true;
    }
    return slot.result;
  }

 private:
  using Bits = std::conditional_t<sizeof(Number) == 4, std::uint32_t, std::uint64_t>;
  static constexpr int kShift = 8 * sizeof(Bits) - SlotBits;
  static constexpr Bits kSpread = static_cast<Bits>(0x9E3779B97F4A7C15ull);
  struct Slot {
    Bits bits = 0;
    bool filled = false;
    Result result{};
  };

  Format format_;
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << SlotBits);
};

}  // namespace varnolith
