// Drawings whose GCODE1 to GCODE3 texts hold moves, route starts and end
// words, converted end to end: a note's words are read as the program's own
// lines are, so a move in a note joins the route being cut, a "G88" in a
// note starts a route, "M2" ends the program, and header or comment lines
// are never read. Each written program is compared whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

struct Note {
  std::string_view layer;  // GCODE1, GCODE2 or GCODE3
  std::string_view text;
};

struct NotesCase {
  std::string_view name;
  std::vector<Note> notes;
  std::string_view program;  // the whole program, lines ended by LF
};

// A panel with one route of tool 3 (10 mm): an open polyline of two legs.
std::string DrawingWith(const std::vector<Note>& notes) {
  DrawingBuilder drawing;
  drawing.Rectangle("BORDER", 0, 0, 600, 400)
      .Polyline("ROUTE1T3", {{100, 100}, {200, 100}, {200, 200}}, false);
  for (const Note& note : notes) drawing.Text(note.layer, 0, 0, note.text);
  return drawing.Dxf();
}

class GCodeNotesProgram : public ::testing::TestWithParam<NotesCase> {};

TEST_P(GCodeNotesProgram, WholeProgram) {
  const ConversionDirectory dir;
  Settings settings = TestSettings();
  settings.TD[3] = "10";
  const ConversionResult result =
      ConvertDrawingText(dir, DrawingWith(GetParam().notes), std::move(settings));
  ASSERT_FALSE(result.aborted) << result.report;
  EXPECT_TRUE(SameProgramLines(result.program, GetParam().program));
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, GCodeNotesProgram,
    ::testing::Values(
        // Moves before any route starts are no route's: their text stays.
        NotesCase{"MovesBeforeTheFirstRouteKeepTheirText",
                  {{"GCODE1", "G1 X5 Y5"}, {"GCODE2", "G2X10Y10I1J1"}, {"GCODE2", "G3 X1 Y1 U2"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "G1 X5 Y5\n"
                  "G2X10Y10I1J1\n"
                  "G3 X1 Y1 U2\n"
                  "G88 T3 X100.000 Y105.000\n"
                  "G1 X195.000 Y105.000\n"
                  "G1 X195.000 Y200.000\n"
                  "M2\n"},
        // A route started in a note is cut with its tool's offset.
        NotesCase{"RouteStartedInANote",
                  {{"GCODE2", "G88 T3 X10 Y10"},
                   {"GCODE2", "G1 X50 Y10"},
                   {"GCODE2", "G3 X60 Y20 I0 J10"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "G88 T3 X10.000 Y15.000\n"
                  "G1 X50.000 Y15.000\n"
                  "G3 X55.000 Y20.000 I0.000 J5.000\n"
                  "G88 T3 X100.000 Y105.000\n"
                  "G1 X195.000 Y105.000\n"
                  "G1 X195.000 Y200.000\n"
                  "M2\n"},
        // Moves after the drawing's last route join it; a line that is no
        // move comes out before the route's rebuilt lines.
        NotesCase{
            "MovesAfterTheLastRouteJoinIt",
            {{"GCODE3", "G1 X250 Y200"}, {"GCODE3", "G0 Z50"}, {"GCODE3", "G2 X260 Y210 U10"}},
            "G71 X600 Y400\n"
            "G150(VARNOLITH DXF IMPORT)\n"
            "G0 Z50\n"
            "G88 T3 X100.000 Y105.000\n"
            "G1 X195.000 Y105.000\n"
            "G1 X195.000 Y200.000\n"
            "G2 X200.000 Y205.000 I5.000 J0.000\n"
            "G1 X245.858 Y205.000\n"
            "G2 X260.000 Y215.000 I14.142 J-5.000\n"
            "M2\n"},
        // "M2.5" reads as an end word: nothing after it is written.
        NotesCase{"EndWordInANote",
                  {{"GCODE1", "G0 Z50"}, {"GCODE2", "G0 M2.5 X5"}, {"GCODE3", "G1 X1 Y1"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "G0 Z50\n"
                  "G0 M2.5 X5\n"},
        // Each word is read up to the next occurrence of its letter, by the
        // drawing number rule, and G words round halves to even.
        NotesCase{"WordsReadByTheDrawingNumberRule",
                  {{"GCODE2", "G88 T3 X1E1 Y 10 X99G1"},
                   {"GCODE2", "G1.4 X50 Y10"},
                   {"GCODE2", "G 2.5 X60 Y20 I0 J1E1"},
                   {"GCODE2", "G3.5 X60 Y30"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "G3.5 X60 Y30\n"
                  "G88 T3 X10.000 Y15.000\n"
                  "G1 X50.000 Y15.000\n"
                  "G2 X50.000 Y5.000 I0.000 J-5.000\n"
                  "G2 X65.000 Y20.000 I0.000 J15.000\n"
                  "G88 T3 X100.000 Y105.000\n"
                  "G1 X195.000 Y105.000\n"
                  "G1 X195.000 Y200.000\n"
                  "M2\n"},
        // Tools without a diameter of their own: a letter code, none at all.
        NotesCase{"RouteStartsWithoutAToolNumber",
                  {{"GCODE2", "G88 Tc3 X10 Y10"},
                   {"GCODE2", "G1 X50 Y10"},
                   {"GCODE2", "G88 X10 Y20"},
                   {"GCODE2", "G1 X50 Y20"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "G88 Tc3 X10.000 Y10.000\n"
                  "G1 X50.000 Y10.000\n"
                  "G88 T0 X10.000 Y20.000\n"
                  "G1 X50.000 Y20.000\n"
                  "G88 T3 X100.000 Y105.000\n"
                  "G1 X195.000 Y105.000\n"
                  "G1 X195.000 Y200.000\n"
                  "M2\n"},
        // Header and comment lines keep their words unread.
        NotesCase{"HeaderAndCommentNotesAreNotRead",
                  {{"GCODE1", "*G88 T3 X5 Y5"}, {"GCODE1", "-M2"}, {"GCODE2", "G150(M2)G1 X1 Y1"}},
                  "G71 X600 Y400\n"
                  "G150(VARNOLITH DXF IMPORT)\n"
                  "*G88 T3 X5 Y5\n"
                  "-M2\n"
                  "G150(M2)G1 X1 Y1\n"
                  "G88 T3 X100.000 Y105.000\n"
                  "G1 X195.000 Y105.000\n"
                  "G1 X195.000 Y200.000\n"
                  "M2\n"}),
    [](const ::testing::TestParamInfo<NotesCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
