#include "core/output/program_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/conversion_harness.h"

namespace varnolith {
namespace {

using Kind = ProgramMoveKind;

TEST(ProgramReader, ReadsEveryMoveOfPortionsJoined) {
  // Two portions as the writer cuts them, each with the size line and header.
  const ReadProgramResult read = ReadProgram(
      "G71 X600 Y400 Z18\r\nG150(SIDE)A10\r\n*KEEP\r\nG92G54P5X10\r\n"
      "G88 T3 X10.000 Y20.000\r\nG1 X110.000 Y20.000\r\nG2 X130.000 Y40.000 I0.000 J20.000\r\n"
      "G1 Y60.5\r\nM2\r\n"
      "G71 X600 Y400 Z18\r\nG150(SIDE)A10\r\n"
      "G88 Tc3 X200 Y300\r\nG3 X220 Y300 R10\r\nG2 X200 Y300 R-10\r\nM2\r\n");
  ASSERT_EQ(read.Problem, "");
  EXPECT_EQ(read.Size, (ProgramSize{false, 600, 400, 18}));
  EXPECT_EQ(read.Header, "G150(SIDE)A10");
  EXPECT_EQ(read.RouteCount, 2);
  const std::vector<ProgramMove> expected = {
      {Kind::RouteStart, 5, 1, {10, 20}, {10, 20}, {}, "3"},
      {Kind::Straight, 6, 1, {10, 20}, {110, 20}, {}, ""},
      {Kind::Clockwise, 7, 1, {110, 20}, {130, 40}, {110, 40}, ""},
      {Kind::Straight, 8, 1, {130, 40}, {130, 60.5}, {}, ""},
      {Kind::RouteStart, 12, 2, {130, 60.5}, {200, 300}, {}, "c3"},
      {Kind::CounterClockwise, 13, 2, {200, 300}, {220, 300}, {210, 300}, ""},
      {Kind::Clockwise, 14, 2, {220, 300}, {200, 300}, {210, 300}, ""},
  };
  EXPECT_EQ(read.Moves, expected);
}

struct RadiusArc {
  const char* line;
  PointXY centre;
};

class ProgramReaderRadius : public ::testing::TestWithParam<RadiusArc> {};

// From (0,0) to (10,10), radius 10: the shorter arc for R above 0, the
// longer for R below 0, on the side that the direction asks for.
TEST_P(ProgramReaderRadius, PutsTheCentreWhereTheMachineWould) {
  const ReadProgramResult read =
      ReadProgram(std::string("G71 X100 Y100\nG88 T1 X0 Y0\n") + GetParam().line + "\n");
  ASSERT_EQ(read.Problem, "");
  ASSERT_EQ(read.Moves.size(), 2u);
  EXPECT_NEAR(read.Moves[1].Centre.X, GetParam().centre.X, 1e-9);
  EXPECT_NEAR(read.Moves[1].Centre.Y, GetParam().centre.Y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ProgramReaderRadius,
                         ::testing::Values(RadiusArc{"G2 X10 Y10 R10", {10, 0}},
                                           RadiusArc{"G3 X10 Y10 R10", {0, 10}},
                                           RadiusArc{"G2 X10 Y10 R-10", {0, 10}},
                                           RadiusArc{"G3 X10 Y10 R-10", {10, 0}}));

struct MalformedProgram {
  const char* text;
  const char* problem;
};

class ProgramReaderMalformed : public ::testing::TestWithParam<MalformedProgram> {};

TEST_P(ProgramReaderMalformed, NamesTheLineAndWhatIsWrong) {
  EXPECT_EQ(ReadProgram(GetParam().text).Problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramReaderMalformed,
    ::testing::Values(
        MalformedProgram{"", "no size line (G70 or G71): the program is empty"},
        MalformedProgram{"G150(X)\r\n",
                         "line 1: a program starts with its size line (G70 or G71): G150(X)"},
        MalformedProgram{"G71 X600\r\n", "line 1: the size line needs X and Y: G71 X600"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG1 X2 Y\r\n",
                         "line 3: Y has no number: G1 X2 Y"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG1 X2 X3\r\n",
                         "line 3: X given twice: G1 X2 X3"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG1 X2 Y1.2.3\r\n",
                         "line 3: \".\" where a word was expected: G1 X2 Y1.2.3"},
        MalformedProgram{"G71 X600 Y400\r\nG1 X2 Y3\r\n",
                         "line 2: a move before the first route start (G88): G1 X2 Y3"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nX2 Y3\r\n",
                         "line 3: a position without a move word (G1, G2, G3 or G88): X2 Y3"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG0 X2 Y3\r\n",
                         "line 3: a position on a line that is no move the reader knows (G1, G2, "
                         "G3, G88): G0 X2 Y3"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG2 X3 Y1\r\n",
                         "line 3: an arc gives its centre by I and J or by R: G2 X3 Y1"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X1 Y1\r\nG2 X3 Y1 I1 R1\r\n",
                         "line 3: an arc gives its centre by I and J or by R: G2 X3 Y1 I1 R1"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X0 Y0\r\nG2 X10 Y0 R4\r\n",
                         "line 3: no arc of that radius joins its start and end: G2 X10 Y0 R4"},
        MalformedProgram{"G71 X600 Y400\r\nG88 T1 X0 Y0\r\nG1 X10 Y0 I4\r\n",
                         "line 3: the I word does not belong on this line: G1 X10 Y0 I4"},
        MalformedProgram{"G71 X600 Y400\r\nG150(A)\r\nM2\r\nG70 X600 Y400\r\n",
                         "line 4: a portion's size line differs from the first: G70 X600 Y400"}));

std::string ExampleDrawing(const std::string& name) {
  std::ifstream in(std::filesystem::path(VARNOLITH_EXAMPLES_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct ExampleProgram {
  const char* drawing;
  const char* program;  // the name the drawing gives its program, or the harness's
};

class ProgramReaderExamples : public ::testing::TestWithParam<ExampleProgram> {};

// Every program the examples give reads back as one unbroken tool path per
// route, each arc as wide at its end as at its start to within the
// rounding of the written coordinates.
TEST_P(ProgramReaderExamples, ReadBackAsUnbrokenPaths) {
  const ConversionDirectory dir;
  Settings settings = TestSettings();
  settings.FlgLL = 1;
  for (std::size_t tool = 1; tool <= 8; ++tool) settings.TD[tool] = std::to_string(2 * tool + 2);
  const ConversionResult converted =
      ConvertDrawingText(dir, ExampleDrawing(GetParam().drawing), settings, GetParam().program);
  ASSERT_FALSE(converted.aborted) << converted.report;
  ASSERT_NE(converted.program, "");
  const ReadProgramResult read = ReadProgram(converted.program);
  ASSERT_EQ(read.Problem, "");
  ASSERT_FALSE(read.Moves.empty());
  // Coordinates carry PrcM or PrcI decimals: each point is within half a
  // last digit of the true one.
  const double step = std::pow(10.0, -(read.Size.Inches ? 4 : 3));
  int arcs = 0;
  for (std::size_t i = 1; i < read.Moves.size(); ++i) {
    const ProgramMove& move = read.Moves[i];
    EXPECT_EQ(move.From, read.Moves[i - 1].To) << "line " << move.Line;
    if (move.Kind != Kind::Clockwise && move.Kind != Kind::CounterClockwise) continue;
    ++arcs;
    const double startRadius = std::hypot(move.From.X - move.Centre.X, move.From.Y - move.Centre.Y);
    const double endRadius = std::hypot(move.To.X - move.Centre.X, move.To.Y - move.Centre.Y);
    EXPECT_NEAR(startRadius, endRadius, 2 * step) << "line " << move.Line;
  }
  EXPECT_GT(arcs, 0);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ProgramReaderExamples,
                         ::testing::Values(ExampleProgram{"cabinet_side.dxf", "SIDE-L01"},
                                           ExampleProgram{"door_inches.dxf", "part"},
                                           ExampleProgram{"shelf.dxf", "part"}));

}  // namespace
}  // namespace varnolith
