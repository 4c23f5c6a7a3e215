#include "core/output/program_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace varnolith {
namespace {

// Writes `line` in place, asking for room a few characters at a time as the
// route writer does for a long number.
void WriteInPieces(ProgramText& text, const std::string& line) {
  char* out = text.StartLine(3);
  for (std::size_t at = 0; at < line.size(); at += 3) {
    out = text.Room(out, 3);
    const std::size_t piece = std::min<std::size_t>(3, line.size() - at);
    std::memcpy(out, line.data() + at, piece);
    out += piece;
  }
  text.EndLine(out);
}

TEST(ProgramText, LinesKeepTheirTextAsTheTextGrowsUnderThem) {
  ProgramText text;
  text.Reserve(2, 8);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string line = "G1 X" + std::to_string(i * 7919) + std::string(i % 50, '5');
    if (i % 3 == 0) {
      text.Add(line);
    } else {
      WriteInPieces(text, line);
    }
    expected += line + "\r\n";
  }
  EXPECT_EQ(text.Written(), expected);
  EXPECT_EQ(text.size(), 300u);
  EXPECT_EQ(text.Line(4), "G1 X31676" + std::string(4, '5'));
  const ProgramText copy = text;
  EXPECT_EQ(copy.Written(), expected);
  EXPECT_EQ(copy.Written(1, 2), text.Written(1, 2));
}

TEST(ProgramText, LineEndsInsideALineBecomeBlanks) {
  ProgramText text;
  text.Add("*A\rB\nC");
  text.Add("");
  EXPECT_EQ(text.Written(), "*A B C\r\n\r\n");
  EXPECT_EQ(text.Line(1), "");
}

}  // namespace
}  // namespace varnolith
