#include "core/output/motion_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/motion_line_texts.h"
#include "support/path_records.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

struct ToolCodeCase {
  std::int16_t n;
  std::string text;
};
class ToolCodes : public ::testing::TestWithParam<ToolCodeCase> {};
TEST_P(ToolCodes, Text) { EXPECT_EQ(ToolCode(GetParam().n), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(Cases, ToolCodes,
                         ::testing::Values(ToolCodeCase{205, "05M66"}, ToolCodeCase{312, "12M66"},
                                           ToolCodeCase{201, "01M66"}, ToolCodeCase{300, "00M66"},
                                           ToolCodeCase{5, " 5"}, ToolCodeCase{99, " 99"},
                                           ToolCodeCase{-3, "-3"}, ToolCodeCase{123, "c3"},
                                           ToolCodeCase{100, "a0"}, ToolCodeCase{200, "a0"},
                                           ToolCodeCase{199, "j9"}));

// Translates the records (numbered from 1) with three decimals.
std::vector<std::string> Translate(std::vector<PathRecord> records, RecordingHost& host) {
  JobModel job;
  job.PathTable.AppendRecords(records);
  const CoordinateFormat format(3);
  MotionLineTexts texts(format);
  TranslatePathRecords(job, format, host, texts);
  EXPECT_EQ(job.PathTable.Count(), 0);
  EXPECT_EQ(job.PathTable.Slots(), 1);
  return texts.Lines;
}

std::vector<std::string> Translate(std::vector<PathRecord> records) {
  RecordingHost host;
  return Translate(std::move(records), host);
}

using Lines = std::vector<std::string>;

TEST(TranslatePathRecords, LineWithFeedsToolAndSpindle) {
  PathRecord start = RouteStart(SegmentKind::Line, 0, 0);
  start.FeedFD = 2000;
  start.Feed = 5000;
  start.ToolNumber = 3;
  start.Spindle = 18000;
  PathRecord end = start;
  end.Kind = 1;
  end.X = 100;
  end.Mark = 0;
  EXPECT_EQ(Translate({start, end}), (Lines{"G88 F 2000T3S 18000 X0 Y0", "G1F 5000 X100 Y0"}));
}

TEST(TranslatePathRecords, BulgedVertexGivesArcThroughItsCentre) {
  PathRecord first = RouteStart(SegmentKind::Polyline, 0, 0);
  first.GeomA = -1;
  first.GeomB = -1;  // clockwise half circle
  PathRecord second = Continuation(SegmentKind::Polyline, 10, 0);
  PathRecord third = Continuation(SegmentKind::Polyline, 10, 5);
  PathRecord back = Continuation(SegmentKind::Polyline, 0, 5);
  second.GeomA = -1;
  second.GeomB = 0.41421356f;  // counter-clockwise quarter circle
  RecordingHost host;
  EXPECT_EQ(Translate({first, second, third, back}, host),
            (Lines{"G88  X0 Y0", "G2 X10 Y0 I5 J0", "G3 X10 Y5 I-2.5 J2.5", "G1 X0 Y5"}));
  EXPECT_TRUE(host.messages.empty());
}

TEST(TranslatePathRecords, ToolWordCarriesFromRecordToRecord) {
  PathRecord a = RouteStart(SegmentKind::Line, 0, 0);
  a.DValue = 6;
  PathRecord b = Continuation(SegmentKind::Line, 1, 0);
  PathRecord c = RouteStart(SegmentKind::Line, 2, 0);
  c.ToolNumber = 12;
  PathRecord d = Continuation(SegmentKind::Line, 3, 0);
  PathRecord e = RouteStart(SegmentKind::Line, 4, 0);
  PathRecord f = Continuation(SegmentKind::Line, 5, 0);
  PathRecord g = RouteStart(SegmentKind::Line, 6, 0);
  g.ToolNumber = 123;
  g.Compensation = " G41 R6\r";
  EXPECT_EQ(Translate({a, b, c, d, e, f, g, Continuation(SegmentKind::Line, 7, 0)}),
            (Lines{"G88 R54= 6 X0 Y0", "G1 X1 Y0", "G88 T12 X2 Y0", "G1 X3 Y0", "G88 T12 X4 Y0",
                   "G1 X5 Y0", "G88 Tc3G41 R6  X6 Y0", "G1 X7 Y0"}));
}

TEST(TranslatePathRecords, OnlyRouteStartsAndSegmentEndsWrite) {
  EXPECT_EQ(
      Translate({RouteStart(SegmentKind::Line, 0, 0), Continuation(SegmentKind::Line, 1, 1),
                 SegmentStart(SegmentKind::Line, 1, 1), Continuation(SegmentKind::Line, 2, 2),
                 Continuation(SegmentKind::Marker, 5, 5), Continuation(SegmentKind::Empty, 6, 6)}),
      (Lines{"G88  X0 Y0", "G1 X1 Y1", "G1 X2 Y2"}));
}

TEST(TranslatePathRecords, ArcPairClockwiseAndReversed) {
  PathRecord first = RouteStart(SegmentKind::Arc, 0, 5);
  first.GeomA = 0;  // centre
  first.GeomB = 0;
  first.FeedFD = 1500;
  PathRecord second = Continuation(SegmentKind::Arc, 5, 0);
  second.Spindle = 12;
  second.Compensation = "G42 R3\n";
  PathRecord reversedFirst = SegmentStart(SegmentKind::Arc, 5, 0);
  reversedFirst.GeomA = 10;
  reversedFirst.GeomB = 0;
  PathRecord reversedSecond = Continuation(SegmentKind::Arc, 15, 0);
  SetArcDirection(reversedSecond, true);
  EXPECT_EQ(Translate({first, second, reversedFirst, reversedSecond}),
            (Lines{"G88 F 1500S 12G42 R3  X0 Y5", "G2 X5 Y0 I0 J-5", "G3 X15 Y0 I5 J0"}));
}

// The program reads an arc's centre from the point the tool is at: an arc
// or a bulged span chained to the piece before it across a gap is reached
// by a straight move to its own start, unless the gap is the drawing's own
// rounding: three units of the last decimal or less.
struct GapCase {
  const char* name;
  float gap;
  Lines lines;
};
class ArcAfterAGap : public ::testing::TestWithParam<GapCase> {};
TEST_P(ArcAfterAGap, StraightMoveToItsStart) {
  // A line to (10, 0), an arc of radius 5 over the gap, then a polyline
  // span of bulge 1 (a half circle) over the gap again.
  const float gap = GetParam().gap;
  PathRecord arcStart = SegmentStart(SegmentKind::Arc, 10 + gap, 0);
  arcStart.GeomA = 15 + gap;  // centre
  PathRecord spanStart = SegmentStart(SegmentKind::Polyline, 20 + 2 * gap, 0);
  spanStart.GeomB = 1;
  EXPECT_EQ(Translate({RouteStart(SegmentKind::Line, 0, 0), Continuation(SegmentKind::Line, 10, 0),
                       arcStart, Continuation(SegmentKind::Arc, 20 + gap, 0), spanStart,
                       Continuation(SegmentKind::Polyline, 30 + 2 * gap, 0)}),
            GetParam().lines);
}
INSTANTIATE_TEST_SUITE_P(
    Gaps, ArcAfterAGap,
    ::testing::Values(
        GapCase{"None", 0, Lines{"G88  X0 Y0", "G1 X10 Y0", "G2 X20 Y0 I5 J0", "G3 X30 Y0 I5 J0"}},
        GapCase{"OneMillimetre", 1,
                Lines{"G88  X0 Y0", "G1 X10 Y0", "G1 X11 Y0", "G2 X21 Y0 I5 J0", "G1 X22 Y0",
                      "G3 X32 Y0 I5 J0"}},
        GapCase{"TheDrawingsRounding", 0.0015f,
                Lines{"G88  X0 Y0", "G1 X10 Y0", "G2 X20.002 Y0 I5 J0", "G3 X30.003 Y0 I5 J0"}}),
    [](const ::testing::TestParamInfo<GapCase>& param) { return param.param.name; });

TEST(TranslatePathRecords, ArcWithoutItsSecondRecordWritesNothing) {
  EXPECT_EQ(Translate({RouteStart(SegmentKind::Line, 0, 0), Continuation(SegmentKind::Line, 1, 0),
                       RouteStart(SegmentKind::Arc, 1, 0)}),
            (Lines{"G88  X0 Y0", "G1 X1 Y0"}));
}

TEST(TranslatePathRecords, TaperedHeadHandsTheRouteStartOn) {
  // A start marker (-4, 4) before a line whose first record is no route start.
  EXPECT_EQ(
      Translate({RouteStart(SegmentKind::Marker, 9, 9), Continuation(SegmentKind::Marker, 9, 9),
                 SegmentStart(SegmentKind::Line, 0, 0), Continuation(SegmentKind::Line, 1, 0)}),
      (Lines{"G88  X0 Y0", "G1 X1 Y0"}));
}

TEST(TranslatePathRecords, CoordinatesUseTheFormat) {
  JobModel job;
  job.PathTable.Append(RouteStart(SegmentKind::Line, 0.12345f, -2.5f));
  job.PathTable.Append(Continuation(SegmentKind::Line, 1000.0004f, 0.5f));
  RecordingHost host;
  const CoordinateFormat format(2);
  MotionLineTexts texts(format);
  TranslatePathRecords(job, format, host, texts);
  EXPECT_EQ(texts.Lines, (Lines{"G88  X.12 Y-2.5", "G1 X1000 Y.5"}));
}

}  // namespace
}  // namespace varnolith
