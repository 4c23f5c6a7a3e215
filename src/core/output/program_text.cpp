#include "core/output/program_text.h"

#include <span>

#include "core/job/text_utils.h"

namespace varnolith {

void ProgramText::Add(std::string_view line) {
  const std::size_t start = text_.size();
  starts_.push_back(start);
  text_ += line;
  BlankControlCharacters(std::span<char>(text_).subspan(start));
  text_ += "\r\n";
}

}  // namespace varnolith
