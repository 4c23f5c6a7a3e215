#include "core/interpret/layer_numbers.h"

namespace varnolith {

std::optional<std::uint32_t> LayerNumbers::Find(std::string_view text) const {
  const auto found = byText_.find(text);
  if (found == byText_.end()) return std::nullopt;
  return found->second;
}

LayerNumbers::Numbered LayerNumbers::OfAddress(std::string_view text) {
  const auto known = byAddress_.find(text.data());
  if (known != byAddress_.end()) return {known->second, false};
  const auto [it, added] = byText_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
  if (added) texts_.push_back(text);
  byAddress_.emplace(text.data(), it->second);
  return {it->second, added};
}

}  // namespace varnolith
