// A short text held in place: up to Capacity characters and their count, no
// heap. Records that carry one stay trivially copyable, so tables of them
// move and copy as plain memory. Unlike the drawing's FixedText fields the
// text is neither padded nor cut: it reads back exactly as written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnolith {

template <std::size_t Capacity>
class ShortText {
  static_assert(Capacity <= std::numeric_limits<std::uint8_t>::max());

 public:
  static constexpr std::size_t capacity = Capacity;

  ShortText() = default;
  // The first `size` characters of `chars`, copied whole as one block: the
  // rest are left over, not read. A size beyond Capacity is cut to it.
  ShortText(const std::array<char, Capacity>& chars, std::size_t size)
      : chars_(chars), size_(static_cast<std::uint8_t>(std::min(size, Capacity))) {}

  // A longer text is refused rather than cut: whoever fills the field cuts
  // it to the field's width first.
  ShortText& operator=(std::string_view text) {
    if (text.size() > Capacity) {
      throw std::length_error("text of " + std::to_string(text.size()) +
                              " characters in a field of " + std::to_string(Capacity));
    }
    std::copy(text.begin(), text.end(), chars_.begin());
    size_ = static_cast<std::uint8_t>(text.size());
    return *this;
  }

  std::string_view View() const { return {chars_.data(), size_}; }
  operator std::string_view() const { return View(); }  // reads as the text it holds
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Characters past the count are left over from longer texts and not compared.
  friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }

  // Shown in GoogleTest failure messages.
  friend void PrintTo(const ShortText& text, std::ostream* out) {
    *out << '"' << text.View() << '"';
  }

 private:
  std::array<char, Capacity> chars_{};
  std::uint8_t size_ = 0;
};

}  // namespace varnolith
