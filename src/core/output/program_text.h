// A program's lines kept as its file holds them: one text, each line ended
// by CR LF with its control characters blanked. A program of a million lines
// is then neither a million strings nor copied once more to be written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnolith {

class ProgramText {
 public:
  void Reserve(std::size_t lines, std::size_t characters) {
    starts_.reserve(lines);
    text_.reserve(characters);
  }
  // Adds a line; a CR or LF inside it becomes a blank like any control
  // character, so it never splits the line.
  void Add(std::string_view line);

  std::size_t size() const { return starts_.size(); }
  // Line i without its CR LF.
  std::string_view Line(std::size_t i) const {
    return std::string_view(text_).substr(starts_[i], End(i) - 2 - starts_[i]);
  }
  // Lines first to last, both included, as written: CR LF after each.
  std::string_view Written(std::size_t first, std::size_t last) const {
    return std::string_view(text_).substr(starts_[first], End(last) - starts_[first]);
  }
  std::string_view Written() const { return text_; }

 private:
  std::size_t End(std::size_t i) const {
    return i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  }

  std::string text_;
  std::vector<std::size_t> starts_;
};

}  // namespace varnolith
