#include "core/output/program_text.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/job/text_utils.h"

namespace varnolith {

void ProgramText::Add(std::string_view line) {
  char* const out = StartLine(line.size());
  std::memcpy(out, line.data(), line.size());
  BlankControlCharacters(std::span<char>(out, line.size()));
  EndLine(out + line.size());
}

void ProgramText::Grow(std::size_t characters) {
  // A block at a time, within the reserved capacity while it lasts.
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  text_.resize(std::max(characters, text_.size() + kBlock));
}

}  // namespace varnolith
