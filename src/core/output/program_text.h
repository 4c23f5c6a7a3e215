// A program's lines kept as its file holds them: one text, each line ended
// by CR LF with its control characters blanked. A program of a million lines
// is then neither a million strings nor copied once more to be written.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace varnolith {

class ProgramText {
 public:
  ProgramText() = default;
  ProgramText(const ProgramText& other) { *this = other; }
  ProgramText& operator=(const ProgramText& other);
  ProgramText(ProgramText&&) noexcept = default;
  ProgramText& operator=(ProgramText&&) noexcept = default;

  void Reserve(std::size_t lines, std::size_t characters) {
    starts_.reserve(lines);
    if (characters > capacity_) Grow(size_, characters);
  }
  // Adds a line; a CR or LF inside it becomes a blank like any control
  // character, so it never splits the line.
  void Add(std::string_view line);

  // A line written in place, for lines made here of words and numbers alone
  // with no control characters to blank: StartLine gives room for that many
  // characters, Room for that many more from `at` in the line (the text may
  // move), and EndLine ends the line before `end`.
  char* StartLine(std::size_t characters) { return Room(text_.get() + size_, characters); }
  char* Room(char* at, std::size_t characters) {
    const auto used = static_cast<std::size_t>(at - text_.get());
    if (used + characters + 2 > capacity_) Grow(used, used + characters + 2);  // with CR LF
    return text_.get() + used;
  }
  void EndLine(char* end) {
    starts_.push_back(size_);
    end[0] = '\r';
    end[1] = '\n';
    size_ = static_cast<std::size_t>(end + 2 - text_.get());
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
  std::string_view Written() const { return std::string_view(text_.get(), size_); }

 private:
  // Room for at least that many characters, the first `kept` of them kept.
  void Grow(std::size_t kept, std::size_t characters);
  std::size_t End(std::size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : size_; }

  // Not cleared when made: every character up to size_ is written before
  // it is read, and fresh pages cost more than their writing here.
  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::vector<std::size_t> starts_;
};

}  // namespace varnolith
