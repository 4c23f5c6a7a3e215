// The one rule for the program's move lines, wherever they are written: a
// route start is "G88 " and its words, a straight move "G1" and its words (a
// feed word, or none), an arc "G2" (clockwise) or "G3"; then " X" and " Y"
// with the end point (a route start's own point), and for an arc " I" and
// " J" with its centre measured from where the arc starts. How a number is
// written is the writing stage's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace varnolith {

enum class MoveKind : std::uint8_t { RouteStart, Line, ClockwiseArc, CounterClockwiseArc };

// Writes one move line into `out`, a ProgramText or anything with its
// StartLine, Room and EndLine. `text(value)` gives a number's text, read
// before the next number is asked for.
template <typename Out, typename NumberText, typename Value>
void WriteMoveLine(Out& out, NumberText& text, MoveKind kind, std::string_view words, Value x,
                   Value y, Value i, Value j) {
  static constexpr std::string_view kHeads[] = {"G88 ", "G1", "G2", "G3"};
  static constexpr std::size_t kMostNumber = 24;  // room asked for a number at first
  const std::string_view head = kHeads[static_cast<std::size_t>(kind)];
  char* at = out.StartLine(head.size() + words.size() + 4 * (2 + kMostNumber));
  std::memcpy(at, head.data(), head.size());
  at += head.size();
  if (!words.empty()) std::memcpy(at, words.data(), words.size());
  at += words.size();
  auto put = [&out, &at, &text](char letter, Value value) {
    const std::string_view number = text(value);
    at = out.Room(at, 2 + number.size());
    *at++ = ' ';
    *at++ = letter;
    std::memcpy(at, number.data(), number.size());
    at += number.size();
  };
  put('X', x);
  put('Y', y);
  if (kind == MoveKind::ClockwiseArc || kind == MoveKind::CounterClockwiseArc) {
    put('I', i);
    put('J', j);
  }
  out.EndLine(at);
}

// A line written into a string the way a ProgramText takes it, for a move
// line that is kept as a line of text.
class LineString {
 public:
  char* StartLine(std::size_t characters) { return Room(text_.data(), characters); }
  char* Room(char* at, std::size_t characters) {
    const auto used = static_cast<std::size_t>(at - text_.data());
    if (used + characters > text_.size()) text_.resize(used + characters);
    return text_.data() + used;
  }
  void EndLine(char* end) { text_.resize(static_cast<std::size_t>(end - text_.data())); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace varnolith
