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

  // A line written in place, for lines made here of words and numbers alone
  // with no control characters to blank: StartLine gives room for that many
  // characters, Room for that many more from `at` in the line (the text may
  // move), and EndLine ends the line before `end`.
  char* StartLine(std::size_t characters) { return Room(text_.data() + size_, characters); }
  char* Room(char* at, std::size_t characters) {
    const auto used = static_cast<std::size_t>(at - text_.data());
    if (used + characters + 2 > text_.size()) Grow(used + characters + 2);  // with CR LF
    return text_.data() + used;
  }
  void EndLine(char* end) {
    starts_.push_back(size_);
    end[0] = '\r';
    end[1] = '\n';
    size_ = static_cast<std::size_t>(end + 2 - text_.data());
  }

  std::size_t size() const { return starts_.size(); }
  // Line i without its CR LF.
  std::string_view Line(std::size_t i) const {
    return Written().substr(starts_[i], End(i) - 2 - starts_[i]);
  }
  // Lines first to last, both included, as written: CR LF after each.
  std::string_view Written(std::size_t first, std::size_t last) const {
    return Written().substr(starts_[first], End(last) - starts_[first]);
  }
  std::string_view Written() const { return std::string_view(text_).substr(0, size_); }

 private:
  void Grow(std::size_t characters);
  std::size_t End(std::size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : size_; }

  std::string text_;  // sized ahead of the lines: the program is its first size_ characters
  std::size_t size_ = 0;
  std::vector<std::size_t> starts_;
};

}  // namespace varnolith
