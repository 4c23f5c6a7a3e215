#include "core/output/route_output.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/output/coordinate_format.h"
#include "core/output/motion_lines.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

using Lines = std::vector<std::string>;

class RebuildRouteLinesTest : public ::testing::Test {
 protected:
  RebuildRouteLinesTest() {
    host.settings.PrcM = "3";
    host.settings.PrcI = "4";
  }
  // The commands of a program, read with the precision the settings give.
  ProgramCommands Commands(bool inches = false) const {
    return ProgramCommands(*ReadCoordinateFormat(host.settings, inches));
  }
  Lines RebuildProgram(ProgramCommands program, bool inches = false) {
    const auto rebuilt = RebuildRouteLines(std::move(program), inches, host.settings, job);
    EXPECT_TRUE(rebuilt);
    Lines lines;
    if (!rebuilt) return lines;
    EXPECT_EQ(rebuilt->Refusal, "");
    for (std::size_t i = 0; i < rebuilt->Lines.size(); ++i) {
      lines.emplace_back(rebuilt->Lines.Line(i));
    }
    return lines;
  }
  Lines Rebuild(const Lines& texts, bool inches = false) {
    ProgramCommands program = Commands(inches);
    for (const std::string& text : texts) program.AddText(text);
    return RebuildProgram(std::move(program), inches);
  }
  RecordingHost host;
  JobContext job{host};
};

// A 100 square run counter-clockwise from the origin, as the motion lines
// write it: tool 3 with feeds, spindle and compensation on the start line.
const Lines kSquare{"G71 X100 Y100 Z18",
                    "G150(VARNOLITH DXF IMPORT)",
                    "G88 F 2000T3S 18000G41 R6 X0 Y0",
                    "G1F 5000 X100 Y0",
                    "G1 X100 Y100",
                    "G1 X0 Y100",
                    "G1 X0 Y0",
                    "M2"};

TEST_F(RebuildRouteLinesTest, InsideSquareWithASixMillimetreTool) {
  host.settings.TD[3] = "6";
  EXPECT_EQ(Rebuild(kSquare),
            (Lines{"G71 X100 Y100 Z18", "G150(VARNOLITH DXF IMPORT)", "G88 T3 X3.000 Y3.000",
                   "G1 X97.000 Y3.000", "G1 X97.000 Y97.000", "G1 X3.000 Y97.000",
                   "G1 X3.000 Y3.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, OutsideSquareGetsClockwiseCornerArcs) {
  host.settings.TD[3] = "6";
  const Lines clockwise{"G71 X100 Y100", "G88 T3 X0 Y0", "G1 X0 Y100", "G1 X100 Y100",
                        "G1 X100 Y0",    "G1 X0 Y0",     "M2"};
  EXPECT_EQ(Rebuild(clockwise),
            (Lines{"G71 X100 Y100", "G88 T3 X-3.000 Y0.000", "G1 X-3.000 Y100.000",
                   "G2 X0.000 Y103.000 I3.000 J0.000", "G1 X100.000 Y103.000",
                   "G2 X103.000 Y100.000 I0.000 J-3.000", "G1 X103.000 Y0.000",
                   "G2 X100.000 Y-3.000 I-3.000 J0.000", "G1 X0.000 Y-3.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, EmptyToolDiameterKeepsTheGeometry) {
  // Only the number pattern changes; the collinear moves become one line.
  const Lines route{"G71 X100 Y100", "G88 F 2000T3S 18000 X0 Y0", "G1F 5000 X50 Y0",
                    "G1 X100 Y0",    "G3 X110 Y10 I0 J10",        "M2"};
  EXPECT_EQ(Rebuild(route), (Lines{"G71 X100 Y100", "G88 T3 X0.000 Y0.000", "G1 X100.000 Y0.000",
                                   "G3 X110.000 Y10.000 I0.000 J10.000", "M2"}));
  EXPECT_EQ(job.report.PendingText(), "Tool 3 has no diameter: routes written without offset\r");
  EXPECT_EQ(job.JobWarnings, 1);
}

TEST_F(RebuildRouteLinesTest, EachToolWithoutDiameterIsNamedOnce) {
  host.settings.TD[2] = "6";
  host.settings.TD[4] = "0";
  Rebuild({"G88 T4 X0 Y0", "G1 X10 Y0", "G88 T2 X0 Y5", "G1 X10 Y5", "G88 T7 X0 Y10",
           "G88 T4 X0 Y15", "G1 X10 Y15", "G88 T1 X0 Y20", "G1 X10 Y20", "M2"});
  // Tool 7 has no moves, so no route of it is written.
  EXPECT_EQ(job.report.PendingText(),
            "Tool 4 has no diameter: routes written without offset\r"
            "Tool 1 has no diameter: routes written without offset\r");
  EXPECT_EQ(job.JobWarnings, 2);
}

TEST_F(RebuildRouteLinesTest, PrecisionTwoInAMillimetreDrawing) {
  host.settings.PrcM = "2";
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G1 X10 Y2.346", "M2"}),
            (Lines{"G88 T1 X0.00 Y0.00", "G1 X10.00 Y2.35", "M2"}));
}

TEST_F(RebuildRouteLinesTest, InchDrawingTakesTheDiameterInMillimetres) {
  host.settings.TD[1] = "25.4";  // half an inch offset
  EXPECT_EQ(Rebuild({"G70 X10 Y10", "G88 T1 X0 Y0", "G1 X10 Y0", "M2"}, true),
            (Lines{"G70 X10 Y10", "G88 T1 X0.0000 Y0.5000", "G1 X10.0000 Y0.5000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, NothingAfterTheEndLine) {
  EXPECT_EQ(Rebuild({"G71 X1 Y1", "G150(A)", "M2", "G1 X5 Y5", "G0 X0"}),
            (Lines{"G71 X1 Y1", "G150(A)", "M2"}));
}

TEST_F(RebuildRouteLinesTest, ProgramWithoutMotionLinesIsCopied) {
  const Lines program{"G71 X600 Y400 Z18", "G150(PANEL)A10", "*CARRIED COMMENT",
                      "G92G54P5X5",        "G0 X0 Y0 Z50",   "M2"};
  EXPECT_EQ(Rebuild(program), program);
}

TEST_F(RebuildRouteLinesTest, LinesBetweenTheLastMovesAndTheEndComeFirst) {
  EXPECT_EQ(Rebuild({"G88 T9 X0 Y0", "G1 X10 Y0", "G81 X5 Y5", "G0 Z20", "M2"}),
            (Lines{"G81 X5 Y5", "G0 Z20", "G88 T9 X0.000 Y0.000", "G1 X10.000 Y0.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, ArcGivenByItsRadius) {
  EXPECT_EQ(Rebuild({"G88 T2 X0 Y0", "G2 X10 Y0 U5", "M2"}),
            (Lines{"G88 T2 X0.000 Y0.000", "G2 X10.000 Y0.000 I5.000 J0.000", "M2"}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(RebuildRouteLinesTest, ArcCentreIsRelativeToTheLastLineWritten) {
  // The second route's first arc measures I and J from the first route's end.
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G1 X10 Y0", "G88 T1 X20 Y0", "G3 X20 Y10 I0 J5", "M2"}),
            (Lines{"G88 T1 X0.000 Y0.000", "G1 X10.000 Y0.000", "G88 T1 X20.000 Y0.000",
                   "G3 X20.000 Y10.000 I0.000 J5.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, RoutesWithoutAUsableToolWordAreWrittenWithoutOffset) {
  host.settings.TD[5] = "10";
  EXPECT_EQ(Rebuild({"G88 R54= 6 X0 Y0", "G1 X10 Y0", "G88 Tc3G41 R6  X0 Y5", "G1 X10 Y5",
                     "G88 T05M66 X0 Y10", "G1 X10 Y10", "M2"}),
            (Lines{"G88 T0 X0.000 Y0.000", "G1 X10.000 Y0.000", "G88 Tc3 X0.000 Y5.000",
                   "G1 X10.000 Y5.000", "G88 T5 X0.000 Y15.000", "G1 X10.000 Y15.000", "M2"}));
  // Only tools 1 to 8 take a diameter from the settings: no warning for the others.
  EXPECT_EQ(job.report.PendingText(), "");
}

TEST_F(RebuildRouteLinesTest, RepeatedPointAndRouteWithoutMoves) {
  host.settings.TD[1] = "6";
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G88 T1 X0 Y0", "G1 X0 Y0", "G1 X10 Y0", "M2"}),
            (Lines{"G88 T1 X0.000 Y3.000", "G1 X10.000 Y3.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, DrawingWordsOnHeaderAndCommentsAreNotRead) {
  // "ROOM 2" on the header would read as M2, "G2" in a comment as an arc.
  const Lines program{"G71 X100 Y100", "G150(ROOM 2)M=2 ", "*MADE FOR G2 X5 JOB",
                      "G88 T1 X0 Y0",  "G1 X10 Y0",        "M2"};
  EXPECT_EQ(Rebuild(program), (Lines{"G71 X100 Y100", "G150(ROOM 2)M=2 ", "*MADE FOR G2 X5 JOB",
                                     "G88 T1 X0.000 Y0.000", "G1 X10.000 Y0.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, MovesOutsideAnyRouteKeepTheirPlace) {
  EXPECT_EQ(
      Rebuild({"G71 X100 Y100", "G1 X5 Y5", "G88 T1 X0 Y0", "G1 X10 Y0", "M2"}),
      (Lines{"G71 X100 Y100", "G1 X5 Y5", "G88 T1 X0.000 Y0.000", "G1 X10.000 Y0.000", "M2"}));
}

TEST_F(RebuildRouteLinesTest, ListWithoutEndLineFinishesItsLastRoute) {
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G1 X10 Y0"}),
            (Lines{"G88 T1 X0.000 Y0.000", "G1 X10.000 Y0.000"}));
}

TEST_F(RebuildRouteLinesTest, MovesHeldAsNumbersReadAsTheirText) {
  // 10.0004 is written "10" with three decimals and read back as 10, so the
  // second move repeats the first one's point and is dropped; the arc's
  // centre offset is read the same way. The move before the route is
  // written out as text.
  host.settings.TD[1] = "6";
  auto held = [this] {
    ProgramCommands program = Commands();
    program.AddText("G71 X100 Y100");
    program.Line(0, 5.0f, 5.00049f);
    program.AddText("G88 T1 X0 Y0");
    program.Line(3000, 10, 0);
    program.Line(0, 10.0004f, 0);
    program.Arc(false, 10, 10, 0, 5.0004f);
    program.AddText("M2");
    return program;
  };
  EXPECT_EQ(RebuildProgram(held()), Rebuild(Lines{"G71 X100 Y100", "G1 X5 Y5", "G88 T1 X0 Y0",
                                                  "G1F 3000 X10 Y0", "G3 X10 Y10 I0 J5", "M2"}));
  EXPECT_EQ(RebuildProgram(held())[1], "G1 X5 Y5");
}

TEST_F(RebuildRouteLinesTest, NumbersPastFifteenDigitsAreWrittenInFull) {
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G1 X1E20 Y-2.5", "G3 X1E20 Y7.5 I0 J5", "M2"}),
            (Lines{"G88 T1 X0.000 Y0.000", "G1 X100000000000000000000.000 Y-2.500",
                   "G3 X100000000000000000000.000 Y7.500 I0.000 J5.000", "M2"}));
  host.settings.PrcM = "17";
  const std::string zeros(17, '0');
  EXPECT_EQ(Rebuild({"G88 T1 X0 Y0", "G1 X10 Y-0.25", "M2"}),
            (Lines{"G88 T1 X0." + zeros + " Y0." + zeros,
                   "G1 X10." + zeros + " Y-0.25" + zeros.substr(2), "M2"}));
}

// A route start line held as its words and point is read as its text is:
// words with an X or Y of their own, an end word or a G word that is not a
// route start included.
TEST_F(RebuildRouteLinesTest, RouteStartsHeldAsNumbersReadAsTheirText) {
  host.settings.TD[1] = "6";
  const CoordinateFormat format(3);
  for (const std::string words :
       {"T1", "F 2000T1S 18000G41 R6", "T1 CX", "T1 Y", "Tc3", "T1 M2", "E-2", "5", "T1 -M2"}) {
    auto program = [&](bool asText) {
      ProgramCommands commands = Commands();
      commands.AddText("G71 X100 Y100");
      if (asText) {
        commands.AddText(
            MotionLineText(MoveKind::RouteStart, words, 10.0004f, -2.5f, 0, 0, format));
      } else {
        commands.RouteStart(words, 10.0004f, -2.5f);
      }
      commands.Line(0, 20, -2.5f);
      commands.Line(0, 20, 5);
      commands.AddText("M2");
      return commands;
    };
    EXPECT_EQ(RebuildProgram(program(false)), RebuildProgram(program(true))) << words;
  }
}

// Route starts of one layer repeat their words: each start is read as its
// own text whatever the starts before it held.
TEST_F(RebuildRouteLinesTest, RouteStartsInARowReadAsTheirText) {
  host.settings.TD[1] = "6";
  host.settings.TD[2] = "10";
  const CoordinateFormat format(3);
  ProgramCommands held = Commands();
  ProgramCommands asText = Commands();
  held.AddText("G71 X100 Y100");
  asText.AddText("G71 X100 Y100");
  float y = 0;
  for (const std::string words :
       {"T1", "T1", "T1 M2", "T1", "T2", "Tc3", "Tc3", "T1", "T1 Y", "T1 Y", "T2"}) {
    held.RouteStart(words, 0, y);
    held.Line(0, 20, y);
    asText.AddText(MotionLineText(MoveKind::RouteStart, words, 0, y, 0, 0, format));
    asText.AddText(MotionLineText(MoveKind::Line, {}, 20, y, 0, 0, format));
    y += 30;
  }
  held.AddText("M2");
  asText.AddText("M2");
  EXPECT_EQ(RebuildProgram(std::move(held)), RebuildProgram(std::move(asText)));
}

TEST_F(RebuildRouteLinesTest, UnusablePrecisionGivesNoProgram) {
  host.settings.PrcM = "two";
  ProgramCommands program{CoordinateFormat(3)};
  program.AddText("G88 T1 X0 Y0");
  program.AddText("M2");
  EXPECT_FALSE(RebuildRouteLines(std::move(program), false, host.settings, job));
}

}  // namespace
}  // namespace varnolith
