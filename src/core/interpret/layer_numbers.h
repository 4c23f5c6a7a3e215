// Numbers for the distinct layer texts of a drawing's records, so that the
// stages work out what a layer means once per layer rather than once per
// record: a drawing holds many records on few layers, and records of one
// layer need not follow one another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dxf/entity_table.h"

namespace varnolith {

class LayerNumbers {
 public:
  struct Numbered {
    std::uint32_t number = 0;
    bool added = false;  // the text was not numbered before
  };

  // The number of the layer's text: 0, 1, 2 ... in the order first met.
  // Records of one pool share the entry of their text, so the entry's
  // address names the text without reading it; a text met under a second
  // address (a record never given a layer) keeps its first number.
  Numbered Of(const LayerText& layer) {
    const std::string_view text = layer.View();
    Recent& recent = recent_[Slot(text.data())];
    if (recent.address == text.data()) return {recent.number, false};
    const Numbered numbered = OfAddress(text);
    recent = {text.data(), numbered.number};
    return numbered;
  }

  // The number of a text numbered before, if it was.
  std::optional<std::uint32_t> Find(std::string_view text) const;

  std::string_view Text(std::uint32_t number) const { return texts_[number]; }

 private:
  // The addresses met last, a few layers' worth, so that most records are
  // numbered without a look-up.
  struct Recent {
    const char* address = nullptr;
    std::uint32_t number = 0;
  };
  static constexpr int kRecentBits = 4;
  static std::size_t Slot(const char* address) {
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits));
  }

  Numbered OfAddress(std::string_view text);

  std::array<Recent, std::size_t{1} << kRecentBits> recent_{};
  std::unordered_map<const char*, std::uint32_t> byAddress_;
  std::unordered_map<std::string_view, std::uint32_t> byText_;
  std::vector<std::string_view> texts_;  // views into the pool
};

}  // namespace varnolith
