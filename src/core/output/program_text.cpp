#include "core/output/program_text.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "core/base/text_utils.h"

namespace varnolith {

ProgramText& ProgramText::operator=(const ProgramText& other) {
  if (this == &other) return *this;
  starts_ = other.starts_;
  size_ = 0;
  if (other.size_ > capacity_) Grow(0, other.size_);
  if (other.size_ != 0) std::memcpy(text_.get(), other.text_.get(), other.size_);
  size_ = other.size_;
  return *this;
}

void ProgramText::Add(std::string_view line) {
  char* const out = StartLine(line.size());
  std::memcpy(out, line.data(), line.size());
  BlankControlCharacters(std::span<char>(out, line.size()));
  EndLine(out + line.size());
}

void ProgramText::Grow(std::size_t kept, std::size_t characters) {
  // Doubling, so that a program longer than reserved is copied a few times only.
  constexpr std::size_t kLeast = std::size_t{1} << 12;
  const std::size_t capacity = std::max({characters, 2 * capacity_, kLeast});
  std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(capacity);
  if (kept != 0) std::memcpy(text.get(), text_.get(), kept);
  text_ = std::move(text);
  capacity_ = capacity;
}

}  // namespace varnolith
