#include "core/output/gouge_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnolith {
namespace {

// Drawn routes written as a program of the drawn lines: tool 1 has a
// diameter of 10, every route cuts on the left unless listed on the right.
struct GougeCase {
  const char* name;
  const char* drawn;  // moves after the size line
  const char* cut;    // the program's moves after the size line
  std::vector<std::string> gouges;
  std::vector<bool> cutOnRight = {};
};

// A square cut-out 10..60 run counter-clockwise: its part lies outside.
constexpr const char* kSquare = "G88 T1 X10 Y10\nG1 X60 Y10\nG1 X60 Y60\nG1 X10 Y60\nG1 X10 Y10\n";
// Its cut with a tool of 10, on the inside.
constexpr const char* kSquareCut =
    "G88 T1 X15 Y15\nG1 X55 Y15\nG1 X55 Y55\nG1 X15 Y55\nG1 X15 Y15\n";

class GougeCheck : public ::testing::TestWithParam<GougeCase> {};

TEST_P(GougeCheck, FindsTheDeepestPointOfEachRouteThatCutsIntoThePart) {
  const ReadProgramResult drawnProgram =
      ReadProgram(std::string("G71 X100 Y100\n") + GetParam().drawn);
  const ReadProgramResult program = ReadProgram(std::string("G71 X100 Y100\n") + GetParam().cut);
  ASSERT_EQ(drawnProgram.Problem, "");
  ASSERT_EQ(program.Problem, "");
  DrawnRoutes drawn{drawnProgram.Moves, GetParam().cutOnRight};
  drawn.CutOnRight.resize(static_cast<std::size_t>(drawnProgram.RouteCount));
  PlotToolDiameters diameters{};
  diameters[1] = 10;
  const ProgramCheck check = CheckProgram(program, drawn, diameters, 0.0015);
  ASSERT_EQ(check.Problem, "");
  std::vector<std::string> lines;
  for (const Gouge& gouge : check.Gouges)
    lines.push_back(GougeText(gouge, false, CoordinateFormat(3)));
  EXPECT_EQ(lines, GetParam().gouges);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, GougeCheck,
    ::testing::Values(
        GougeCase{"OnTheScrapSide", kSquare, kSquareCut, {}},
        // One side a millimetre too far out, all along it.
        GougeCase{"OneSideTooFarOut",
                  kSquare,
                  "G88 T1 X15 Y15\nG1 X56 Y15\nG1 X56 Y55\nG1 X15 Y55\nG1 X15 Y15\n",
                  {"Route 1 cuts 1.000 mm into the part at X56.000 Y15.000"}},
        // The tool goes down in the part and cuts its way in.
        GougeCase{"LeadInFromThePart",
                  kSquare,
                  "G88 T1 X5 Y15\nG1 X15 Y15\nG1 X55 Y15\nG1 X55 Y55\nG1 X15 Y55\nG1 X15 Y15\n",
                  {"Route 1 cuts 10.000 mm into the part at X5.000 Y15.000"}},
        // A lead along the corner's bisector inside the cut-out touches nothing.
        GougeCase{"LeadInTheScrap",
                  kSquare,
                  "G88 T1 X25 Y25\nG1 X15 Y15\nG1 X55 Y15\nG1 X55 Y55\nG1 X15 Y55\nG1 X15 Y15\n",
                  {}},
        // A lead arc into the corner, tangent to the first side, swings out
        // over the side before it.
        GougeCase{"LeadArcIntoTheCorner",
                  kSquare,
                  "G88 T1 X15 Y25\nG3 X15 Y15 I0 J-5\nG1 X55 Y15\nG1 X55 Y55\nG1 X15 Y55\n"
                  "G1 X15 Y15\n",
                  {"Route 1 cuts 5.000 mm into the part at X10.000 Y20.000"}},
        // A groove across the cut-out's right side: each cuts into the
        // other's part where they cross.
        GougeCase{"RoutesCrossing",
                  "G88 T1 X10 Y10\nG1 X60 Y10\nG1 X60 Y60\nG1 X10 Y60\nG1 X10 Y10\n"
                  "G88 T1 X40 Y35\nG1 X90 Y35\n",
                  "G88 T1 X15 Y15\nG1 X55 Y15\nG1 X55 Y55\nG1 X15 Y55\nG1 X15 Y15\n"
                  "G88 T1 X40 Y40\nG1 X90 Y40\n",
                  {"Route 1 cuts 5.000 mm into the part at X55.000 Y35.000",
                   "Route 2 cuts 5.000 mm into the part at X60.000 Y40.000"}},
        // Drawn to be cut on its right, cut on its left: the whole tool
        // width past the line.
        GougeCase{"CutOnTheOtherSide",
                  kSquare,
                  kSquareCut,
                  {"Route 1 cuts 10.000 mm into the part at X15.000 Y15.000"},
                  {true}},
        // A slot drawn out and back: either leg cuts its own side.
        GougeCase{"RouteRunningBackAlongItself",
                  "G88 T1 X20 Y50\nG1 X80 Y50\nG1 X20 Y50\n",
                  "G88 T1 X20 Y55\nG1 X80 Y55\nG2 X80 Y45 I0 J-5\nG1 X20 Y45\n",
                  {}},
        // A corner arc of the cut round an outside corner of the drawn route.
        GougeCase{"RoundAnOutsideCorner",
                  "G88 T1 X10 Y10\nG1 X10 Y60\nG1 X60 Y60\n",
                  "G88 T1 X5 Y10\nG1 X5 Y60\nG2 X10 Y65 I5 J0\nG1 X60 Y65\n",
                  {}}),
    [](const ::testing::TestParamInfo<GougeCase>& param) { return std::string(param.param.name); });

// Leads are the moves before the cut first runs along its drawn route and
// after it last does.
TEST(GougeCheck, LeadsAreTheMovesBeforeAndAfterTheDrawnRoute) {
  const ReadProgramResult drawnProgram = ReadProgram(std::string("G71 X100 Y100\n") + kSquare);
  const ReadProgramResult program = ReadProgram(
      "G71 X100 Y100\nG88 T1 X25 Y25\nG1 X15 Y15\nG1 X55 Y15\nG1 X55 Y55\n"
      "G1 X15 Y55\nG1 X15 Y15\nG1 X25 Y25\n");
  PlotToolDiameters diameters{};
  diameters[1] = 10;
  const ProgramCheck check =
      CheckProgram(program, {drawnProgram.Moves, {false}}, diameters, 0.0015);
  EXPECT_EQ(check.Lead, (std::vector<bool>{true, true, false, false, false, false, true}));
}

TEST(GougeCheck, AProgramOfOtherRoutesThanItsDrawingIsNotChecked) {
  const ReadProgramResult drawnProgram = ReadProgram(std::string("G71 X100 Y100\n") + kSquare);
  const ReadProgramResult program =
      ReadProgram(std::string("G71 X100 Y100\n") + kSquareCut + "G88 T1 X90 Y90\nG1 X95 Y95\n");
  const ProgramCheck check = CheckProgram(program, {drawnProgram.Moves, {false}}, {}, 0.0015);
  EXPECT_EQ(check.Problem, "the program has 2 routes, its drawing 1");
  EXPECT_TRUE(check.Gouges.empty());
}

TEST(GougeCheck, TextIsInTheProgramsUnitWithItsDecimals) {
  const Gouge gouge{3, 0.12345, {11.5, -2}, 0};
  EXPECT_EQ(GougeText(gouge, true, CoordinateFormat(4)),
            "Route 3 cuts 0.1235 in into the part at X11.5000 Y-2.0000");
}

}  // namespace
}  // namespace varnolith
