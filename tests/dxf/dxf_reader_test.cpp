#include "core/dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_utils.h"
#include "core/dxf/dxf_line_source.h"
#include "core/interpret/entity_loader.h"
#include "support/special_files.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

// A file named for the running test, so that test processes never share one.
std::string TempPath(std::string_view suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return (std::filesystem::path(::testing::TempDir()) / (name + std::string(suffix) + ".dxf"))
      .string();
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A drawing whose ENTITIES section holds `body`, one group code or value a line.
std::string Drawing(std::string_view body) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n" +
         std::string(body) + "0\nENDSEC\n0\nEOF\n";
}

std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out.append(lineEnd);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Table rows carry their own names.
const auto CaseName = [](const auto& row) { return std::string(row.param.name); };

class DxfReader : public ::testing::Test {
 protected:
  // Reads `text` as a DXF file.
  DxfRead Read(std::string_view text) {
    const std::string path = TempPath();
    WriteFile(path, text);
    return ReadDxf(job, path, drawing);
  }
  const EntityRecord& Record(int number) const {
    return drawing.EntityTable.at(static_cast<std::size_t>(number));
  }
  std::string Layer(int number) const {
    return std::string(TrimBlanks(drawing.LayerOf(Record(number))));
  }
  bool ReadSound() const { return !job.JobAborted && job.report.PendingText().empty(); }

  RecordingHost host;
  JobContext job{host};
  DrawingEntities drawing;
};

TEST_F(DxfReader, EmptySectionLeavesTwoBlankRecords) {
  EXPECT_EQ(Read(Drawing("")), DxfRead::Read);
  ASSERT_EQ(drawing.UpperBound(), 2);
  EXPECT_EQ(Record(1), EntityRecord{});
  EXPECT_EQ(Record(2), EntityRecord{});
  EXPECT_EQ(drawing.EntityTextTable, std::vector<std::string>{""});
  EXPECT_TRUE(ReadSound());
  EXPECT_EQ(host.intervals, (std::vector<int>{25, 1000}));
  EXPECT_EQ(host.meters[0], 100);
  EXPECT_TRUE(host.messages.empty());
}

// One entity read from its groups, against the record it must give.
struct FieldCase {
  std::string_view name;
  std::string groups;
  std::function<void(EntityRecord&, LayerPool&)> expect;
};
class DxfReaderFields : public DxfReader, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DxfReaderFields, StoresEntity) {
  Read(Drawing(GetParam().groups));
  ASSERT_TRUE(ReadSound()) << job.report.PendingText();
  ASSERT_EQ(drawing.UpperBound(), 3);
  EntityRecord expected;
  LayerPool layers;
  GetParam().expect(expected, layers);
  EXPECT_EQ(Record(2), expected) << "type [" << Record(2).EntityType.View() << "] layer ["
                                 << Layer(2) << "]";
  EXPECT_EQ(Record(3), EntityRecord{});
}

INSTANTIATE_TEST_SUITE_P(
    Groups, DxfReaderFields,
    ::testing::Values(
        FieldCase{"LongTypeCutToTen", "0\nABCDEFGHIJKLMNOPQ\n",
                  [](EntityRecord& e, LayerPool&) { e.EntityType.Assign("ABCDEFGHIJ"); }},
        FieldCase{"TypeInUpperCasePadded", "0\nline\n8\nRoute 1\n",
                  [](EntityRecord& e, LayerPool& layers) {
                    e.EntityType.Assign("LINE      ");
                    e.Layer = layers.Intern("ROUTE 1");
                  }},
        FieldCase{"LongLayerCutTo114", "0\nLINE\n8\n" + std::string(120, 'a') + "\n",
                  [](EntityRecord& e, LayerPool& layers) {
                    e.EntityType.Assign("LINE");
                    e.Layer = layers.Intern(std::string(114, 'A'));
                  }},
        FieldCase{"SolidCorners",
                  "0\nSOLID\n10\n1\n20\n2\n11\n3\n21\n4\n12\n5\n22\n6\n13\n7\n23\n8\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("SOLID");
                    e.X1 = 1, e.Y1 = 2, e.X2 = 3, e.Y2 = 4;
                    e.Value40 = 5, e.Angle50 = 6, e.Value41 = 7, e.Angle51 = 8;
                  }},
        FieldCase{"LastOfTwoGroupsWins", "0\nARC\n40\n5\n12\n6\n51\n7\n23\n8\n50\n9\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("ARC");
                    e.Value40 = 6, e.Angle51 = 8, e.Angle50 = 9;
                  }},
        FieldCase{"JustifyAddsThenReplaces", "0\nTEXT\n72\n1\n73\n2\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("TEXT");
                    e.Justify = 3;
                  }},
        FieldCase{"JustifyReplacedBy75", "0\nTEXT\n72\n1\n73\n2\n75\n0\n",
                  [](EntityRecord& e, LayerPool&) { e.EntityType.Assign("TEXT"); }},
        FieldCase{"WholeValuesRoundHalvesToEven", "0\nPOLYLINE\n70\n1.5\n66\n2.5\n62\n-3.5\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("POLYLINE");
                    e.Flags70 = 2, e.VerticesFollow = 2, e.Color = -4;
                  }},
        FieldCase{"FlagsHalfToEven", "0\nLINE\n70\n2.5\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("LINE");
                    e.Flags70 = 2;
                  }},
        FieldCase{"NumberForms",
                  "0\nLINE\n10\n  1 2.5 \n20\n1.5D2\n11\n.5e1xyz\n21\nabc\n30\n\t-7\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("LINE");
                    e.X1 = 12.5f, e.Y1 = 150, e.X2 = 5, e.Z1 = -7;
                  }},
        FieldCase{"WholeRangeEnds", "0\nINSERT\n70\n32767.4\n62\n-32768.5\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("INSERT");
                    e.Flags70 = 32767, e.Color = -32768;
                  }},
        FieldCase{"UncutEntityKept", "0\nCIRCLE\n8\n0\n10\n5\n20\n6\n40\n2.5\n39\n-3\n38\n1\n",
                  [](EntityRecord& e, LayerPool& layers) {
                    e.EntityType.Assign("CIRCLE");
                    e.Layer = layers.Intern("0");
                    e.X1 = 5, e.Y1 = 6, e.Value40 = 2.5f, e.Thickness = -3, e.Elevation = 1;
                  }},
        FieldCase{"UnknownCodesReadPast",
                  "0\nLINE\n5\n2F\n100\nAcDbLine\n010\n9\n1 0\n4\nX10\n8\n999\nnote\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("LINE");
                    e.X1 = 4;
                  }},
        FieldCase{"CodesRightAligned",
                  "  0\nLINE\n 10\n1\n 20\n2\n 01\n3\n0 5\n4\n 62\n5\n100\n6\n",
                  [](EntityRecord& e, LayerPool&) {
                    e.EntityType.Assign("LINE");
                    e.X1 = 1, e.Y1 = 2, e.Color = 5;
                  }}),
    CaseName);

TEST_F(DxfReader, TextsAreNumberedFromOneAsRead) {
  Read(Drawing("0\nTEXT\n1\n  Hello World \n0\nLINE\n1\nnot a text\n0\nMTEXT\n1\nsecond\n"));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(drawing.EntityTextTable, (std::vector<std::string>{"", "  Hello World ", "second"}));
  EXPECT_EQ(Record(2).TextIndex, 1);
  EXPECT_EQ(Record(3).TextIndex, 0);
  EXPECT_EQ(drawing.TextOf(Record(3)), "");
  EXPECT_EQ(Record(4).TextIndex, 2);
}

// Type and layer lines recur; each line still gives its own field, and
// equal layers share one entry of the pool.
TEST_F(DxfReader, RecurringLinesKeepTheirOwnFields) {
  Read(
      Drawing("0\nLINE\n8\nR1F3Z\n0\nTEXT\n8\nR2F3Z\n0\nline\n8\nR1F3Z\n"
              "0\n LINE\n8\nr1f3z\n0\nTEXT\n8\nR1F3Z \n"));
  ASSERT_TRUE(ReadSound());
  const std::vector<std::string> types = {"LINE      ", "TEXT      ", "LINE      ", " LINE     ",
                                          "TEXT      "};
  const std::vector<std::string> layers = {"R1F3Z", "R2F3Z", "R1F3Z", "R1F3Z", "R1F3Z"};
  for (int r = 2; r <= 6; ++r) {
    const auto i = static_cast<std::size_t>(r - 2);
    EXPECT_EQ(Record(r).EntityType.View(), types[i]) << r;
    EntityType spare;
    EXPECT_EQ(CompactType(Record(r), spare), CompactText(types[i])) << r;
    EXPECT_EQ(Layer(r), layers[i]) << r;
  }
  EXPECT_EQ(Record(4).Layer, Record(2).Layer);
  EXPECT_EQ(Record(5).Layer, Record(2).Layer);
}

TEST_F(DxfReader, ManyDistinctLinesReadAlike) {
  std::string body;
  const int count = 150;
  for (int i = 0; i < count; ++i) {
    body += "0\nT" + std::to_string(i % 100) + "\n8\nlayer" + std::to_string(i % 120) + "\n";
  }
  Read(Drawing(body));
  ASSERT_TRUE(ReadSound());
  ASSERT_EQ(drawing.UpperBound(), count + 2);
  for (int i = 0; i < count; ++i) {
    const std::string type = "T" + std::to_string(i % 100);
    EXPECT_EQ(Record(i + 2).EntityType.View(), type + std::string(10 - type.size(), ' ')) << i;
    EXPECT_EQ(Layer(i + 2), "LAYER" + std::to_string(i % 120)) << i;
  }
}

TEST_F(DxfReader, VerticesTakeThePolylineLayerAndFace) {
  Read(Drawing(R"(0
POLYLINE
8
Route
62
3
66
1
210
-1
220
0
230
0
0
VERTEX
8
OTHER
10
1
0
VERTEX
8
OTHER
10
2
0
VERTEX
8
ROUTE
10
3
62
7
0
SEQEND
8
TAIL
0
LINE
8
NEXT
)"));
  ASSERT_TRUE(ReadSound());
  ASSERT_EQ(drawing.UpperBound(), 8);
  for (int r = 2; r <= 5; ++r) {
    EXPECT_EQ(Layer(r), "ROUTE") << r;
    EXPECT_EQ(Record(r).Direction, '4') << r;
  }
  EXPECT_EQ(Layer(6), "TAIL");
  EXPECT_EQ(Record(6).Direction, '\0');
  EXPECT_EQ(Record(6).Color, 7);  // the last colour read anywhere
  EXPECT_EQ(Layer(7), "NEXT");
  EXPECT_EQ(Record(7).Direction, '\0');
}

TEST_F(DxfReader, OnlyAPolylineHandsOnItsLayer) {
  Read(Drawing("0\nPOLYLINE2\n8\nA\n0\nLINE\n8\nB\n"));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(Layer(3), "B");
}

TEST_F(DxfReader, PolylineWithoutExtrusionGivesNoFaces) {
  Read(Drawing("0\nPOLYLINE\n8\nA\n0\nVERTEX\n8\nB\n0\nSEQEND\n8\nC\n"));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(Layer(3), "A");
  EXPECT_EQ(Layer(4), "C");
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(Record(r).Direction, '\0') << r;
}

struct FaceCase {
  std::string_view extrusion;  // groups 210/220/230 as read
  char face;
};
class DxfReaderFaces : public DxfReader, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DxfReaderFaces, FaceFromExtrusion) {
  Read(Drawing("0\nARC\n" + std::string(GetParam().extrusion) + "0\nLINE\n"));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(Record(2).Direction, GetParam().face);
  EXPECT_EQ(Record(3).Direction, '\0');  // the extrusion ends with its entity
}

INSTANTIATE_TEST_SUITE_P(
    Extrusions, DxfReaderFaces,
    ::testing::Values(FaceCase{"210\n0\n220\n0\n230\n-1\n", '5'},
                      FaceCase{"210\n0.7\n220\n-0.7\n230\n0\n", '3'},  // a tie keeps X
                      FaceCase{"210\n-0.6\n220\n0\n230\n0.6\n", '4'},  // and X before Z
                      FaceCase{"210\n0\n220\n0.6\n230\n-0.6\n", '1'},  // Y before Z
                      FaceCase{"210\n0\n220\n-1\n230\n0\n", '2'}, FaceCase{"220\n1\n", '1'},
                      FaceCase{"210\n-0.1\n220\n0.2\n", '1'},
                      FaceCase{"210\n0\n220\n0\n230\n0\n", '\0'}, FaceCase{"", '\0'}));

// Lowest points as two LINE entities; the first LINE's coordinates after
// the shift.
struct ShiftCase {
  std::string_view name;
  std::string_view groups;
  float x1, y1;
};
class DxfReaderShift : public DxfReader, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(DxfReaderShift, MovesNegativeCoordinates) {
  Read(Drawing(GetParam().groups));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(Record(2).X1, GetParam().x1);
  EXPECT_EQ(Record(2).Y1, GetParam().y1);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DxfReaderShift,
    ::testing::Values(
        ShiftCase{"OnlyX", "0\nLINE\n10\n-12.5\n20\n3\n11\n10\n21\n5\n", 0, 3},
        ShiftCase{"BothRoundToZero", "0\nLINE\n10\n-0.4\n20\n-0.3\n", -0.4f, -0.3f},
        ShiftCase{"BothAxesTogether", "0\nLINE\n10\n-0.6\n20\n-0.3\n", 0, 0},
        ShiftCase{"ByExactMinima", "0\nLINE\n10\n1\n20\n1\n0\nLINE\n11\n-1.5\n21\n-0.25\n", 2.5f,
                  1.25f},
        ShiftCase{"HalfRoundsToEvenZero", "0\nLINE\n10\n-0.5\n20\n0\n", -0.5f, 0},
        ShiftCase{"SecondPointsCount", "0\nLINE\n10\n0\n20\n0\n11\n-2\n21\n-3\n", 2, 3},
        ShiftCase{"ThirdCornerNotCounted", "0\nSOLID\n10\n0\n20\n0\n12\n-5\n22\n-5\n", 0, 0},
        ShiftCase{"PanelSolidKeepsPlace", "0\nLINE\n10\n-7\n20\n-7\n0\nSOLID\n8\nPanel\n", -7, -7},
        ShiftCase{"OtherSolidShifts", "0\nLINE\n10\n-7\n20\n-7\n0\nSOLID\n8\nPANEL2\n", 0, 0},
        ShiftCase{"PanelLineShifts", "0\nLINE\n10\n-7\n20\n-7\n0\nLINE\n8\nPANEL\n", 0, 0},
        ShiftCase{"ExtrusionKeepsPlace", "0\nLINE\n10\n-7\n20\n-7\n0\nCIRCLE\n230\n1\n", -7, -7}),
    CaseName);

TEST_F(DxfReader, ShiftLeavesSolidCornersThreeAndFour) {
  Read(Drawing("0\nSOLID\n10\n-10\n20\n-20\n11\n5\n21\n6\n12\n7\n22\n8\n"));
  ASSERT_TRUE(ReadSound());
  const EntityRecord& solid = Record(2);
  EXPECT_EQ(solid.X1, 0);
  EXPECT_EQ(solid.Y1, 0);
  EXPECT_EQ(solid.X2, 15);
  EXPECT_EQ(solid.Y2, 26);
  EXPECT_EQ(solid.Value40, 7);
  EXPECT_EQ(solid.Angle50, 8);
}

struct TitleCase {
  std::string_view name;
  std::string_view groups;
  std::string_view layer;
};
class DxfReaderTitle : public DxfReader, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(DxfReaderTitle, FindsInstructionsLayer) {
  Read(Drawing(GetParam().groups));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(drawing.InstructionsLayer, GetParam().layer);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DxfReaderTitle,
    ::testing::Values(
        TitleCase{"PostInLowerCase", "0\nTEXT\n8\nNotes\n1\npost instructions\n", "NOTES"},
        TitleCase{"TrailingBlank", "0\nTEXT\n8\nNOTES\n1\nPOST INSTRUCTIONS \n", ""},
        TitleCase{"ProductTitle", "0\nTEXT\n1\nVarnolith Instructions\n8\nCNC Notes\n", "CNCNOTES"},
        TitleCase{"MText", "0\nMTEXT\n8\nN\n1\nVARNOLITH INSTRUCTIONS\n", "N"},
        TitleCase{"NotATextEntity", "0\nINSERT\n8\nN\n1\nPOST INSTRUCTIONS\n", ""},
        TitleCase{"LastTitleWins",
                  "0\nTEXT\n8\nA\n1\nPOST INSTRUCTIONS\n0\nTEXT\n8\nB\n1\nPOST INSTRUCTIONS\n",
                  "B"}),
    CaseName);

TEST_F(DxfReader, InstructionsLayerDoesNotOutliveItsDrawing) {
  Read(Drawing("0\nTEXT\n8\nNOTES\n1\nPOST INSTRUCTIONS\n"));
  ASSERT_EQ(drawing.InstructionsLayer, "NOTES");
  Read(Drawing("0\nTEXT\n8\nNOTES\n1\nSOMETHING ELSE\n"));
  EXPECT_EQ(drawing.InstructionsLayer, "");
  EXPECT_EQ(drawing.EntityTextTable.size(), 2u);
}

TEST_F(DxfReader, MissingEntitiesSectionAsksAndMarksPath) {
  const std::string path = TempPath();
  EXPECT_EQ(Read("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"), DxfRead::NoEntities);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "ENTITIES Section not found in  " + path + "    ");
  EXPECT_TRUE(ReadSound());
  EXPECT_TRUE(job.report.FailedFiles.empty());
  EXPECT_EQ(drawing.UpperBound(), 1);
  EXPECT_TRUE(host.intervals.empty());
}

TEST_F(DxfReader, StopEndsReadAfterCurrentPair) {
  host.onEvents = [this] {
    if (host.eventRuns == 3) job.StopRequest = StopState::StopAsked;
  };
  EXPECT_EQ(Read(Drawing("0\nLINE\n8\nA\n10\n5\n20\n6\n0\nARC\n")), DxfRead::Ended);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), " USER ABORTED \r");
  EXPECT_TRUE(job.report.FailedFiles.empty());  // stopped, not failed
  EXPECT_EQ(host.eventRuns, 3);
  ASSERT_EQ(drawing.UpperBound(), 2);
  EXPECT_EQ(Layer(2), "A");
  EXPECT_EQ(Record(2).X1, 5);
  EXPECT_EQ(Record(2).Y1, 0);
}

TEST_F(DxfReader, EventsRunOncePerPair) {
  Read(Drawing("0\nLINE\n8\nA\n10\n5\n"));
  ASSERT_TRUE(ReadSound());
  EXPECT_EQ(host.eventRuns, 4);
}

TEST_F(DxfReader, LineEndsReadAlike) {
  const std::string text = Drawing(R"(0
TEXT
8
Notes
1
POST INSTRUCTIONS
10
-3
0
TEXT
1

0
LINE
8
A
10
1
20
2
)");
  Read(text);
  ASSERT_TRUE(ReadSound());
  const DrawingEntities expected = drawing;
  const std::vector<std::string> texts = drawing.EntityTextTable;
  ASSERT_EQ(drawing.UpperBound(), 5);
  ASSERT_EQ(texts, (std::vector<std::string>{"", "POST INSTRUCTIONS", ""}));
  std::string mixed;
  int count = 0;
  for (const char c : text) {
    if (c != '\n') {
      mixed.push_back(c);
    } else {
      mixed.append(++count % 3 == 0 ? "\n" : count % 3 == 1 ? "\r" : "\r\n");
    }
  }
  for (const std::string& variant : {WithLineEnds(text, "\r\n"), WithLineEnds(text, "\r"), mixed}) {
    Read(variant);
    ASSERT_TRUE(ReadSound());
    EXPECT_EQ(drawing.EntityTable, expected.EntityTable);
    EXPECT_EQ(drawing.EntityTextTable, texts);
    EXPECT_EQ(drawing.InstructionsLayer, "NOTES");
  }
}

TEST_F(DxfReader, LwPolylineReadsAsPolyline) {
  Read(Drawing(R"(0
LWPOLYLINE
5
2A
100
AcDbPolyline
8
Cut
90
3
70
1
43
2
62
5
10
-1
20
-2
10
4
20
5
42
0.5
91
7
10
6
40
1
41
3
20
7
0
LINE
8
B
10
1
)"));
  ASSERT_TRUE(ReadSound()) << job.report.PendingText();
  ASSERT_EQ(drawing.UpperBound(), 8);
  LayerPool layers;
  EntityRecord header;
  header.EntityType.Assign("POLYLINE");
  header.Layer = layers.Intern("CUT");
  header.VerticesFollow = 1, header.Flags70 = 1, header.Value40 = 2, header.Value41 = 2;
  header.Color = 5;
  // The drawing moves by (1, 2), the header's unused points with it.
  header.X1 = 1, header.Y1 = 2, header.X2 = 1, header.Y2 = 2;
  EXPECT_EQ(Record(2), header);
  struct Point {
    float x, y, startWidth, endWidth, bulge;
  };
  const Point points[] = {{0, 0, 0, 0, 0}, {5, 7, 0, 0, 0.5f}, {7, 9, 1, 3, 0}};
  for (int i = 0; i < 3; ++i) {
    EntityRecord vertex;
    vertex.EntityType.Assign("VERTEX");
    vertex.Layer = layers.Intern("CUT");
    vertex.X1 = points[i].x, vertex.Y1 = points[i].y, vertex.X2 = 1, vertex.Y2 = 2;
    vertex.Value40 = points[i].startWidth, vertex.Value41 = points[i].endWidth;
    vertex.Bulge = points[i].bulge;
    EXPECT_EQ(Record(3 + i), vertex) << "vertex " << i + 1;
  }
  EXPECT_EQ(Record(6).EntityType.View(), "SEQEND    ");
  EXPECT_EQ(Layer(6), "CUT");
  EXPECT_EQ(Record(6).Color, 5);
  EXPECT_EQ(Record(7).EntityType.View(), "LINE      ");
  EXPECT_EQ(Layer(7), "B");  // the LWPOLYLINE's layer is not handed on
}

TEST_F(DxfReader, LwPolylineFaceFromExtrusion) {
  Read(Drawing(R"(0
LWPOLYLINE
8
A
38
-4
39
6
210
0
220
0
230
-1
10
-1
20
-1
10
-2
20
2
0
CIRCLE
8
B
)"));
  ASSERT_TRUE(ReadSound());
  ASSERT_EQ(drawing.UpperBound(), 7);
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(Record(r).Direction, '5') << r;
    EXPECT_EQ(Layer(r), "A") << r;
  }
  EXPECT_EQ(Record(2).Z1, -4);
  EXPECT_EQ(Record(2).Thickness, 6);
  EXPECT_EQ(Record(4).X1, -2);  // an extrusion keeps the drawing in place
  EXPECT_EQ(Record(5).Direction, '\0');
  EXPECT_EQ(Layer(6), "B");
}

TEST_F(DxfReader, BeyondOldRecordAndTextLimits) {
  std::string body;
  for (int i = 0; i < 40000; ++i) body += "0\nTEXT\n8\nT\n1\nNOTE " + std::to_string(i) + "\n";
  Read(Drawing(body));
  ASSERT_TRUE(ReadSound());
  ASSERT_EQ(drawing.UpperBound(), 40002);
  EXPECT_EQ(Record(40001).TextIndex, 40000);
  EXPECT_EQ(drawing.TextOf(Record(40001)), "NOTE 39999");
}

TEST_F(DxfReader, HugeLinesAreCutOnlyWhereFieldsAreFixed) {
  const std::string huge(DxfLineSource::kLongestLine, 'q');
  Read(Drawing("0\nTEXT\n" + huge + "\nvalue\n8\n" + huge + "\n1\n" + huge + "\n"));
  ASSERT_TRUE(ReadSound());
  ASSERT_EQ(drawing.UpperBound(), 3);
  EXPECT_EQ(Layer(2), std::string(114, 'Q'));
  EXPECT_EQ(drawing.TextOf(Record(2)), huge);
}

TEST_F(DxfReader, BinaryDrawingIsRefused) {
  const std::string path = TempPath();
  using namespace std::string_literals;
  EXPECT_EQ(Read("AutoCAD Binary DXF\r\n\x1a\0"s + "\0\x02ENTITIES\0"s), DxfRead::Ended);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), "Binary DXF file: save the drawing as ASCII DXF\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{path});
  EXPECT_TRUE(host.messages.empty());
}

// Drawings the reader refuses, with the report line each gives.
struct RefusedCase {
  std::string_view name;
  std::string text;
  std::string_view line;
};
class DxfReaderRefuses : public DxfReader, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DxfReaderRefuses, EndsJobWithReportLine) {
  const std::string path = TempPath();
  EXPECT_EQ(Read(GetParam().text), DxfRead::Ended);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), std::string(GetParam().line) + "\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{path});
  EXPECT_EQ(host.intervals.back(), 1000);
}

const std::string kHead = "0\nSECTION\n2\nENTITIES\n";

INSTANTIATE_TEST_SUITE_P(
    Drawings, DxfReaderRefuses,
    ::testing::Values(
        RefusedCase{"NoEndsec", kHead + "0\nLINE\n10\n1\n",
                    "DXF file ends before the end of its ENTITIES Section"},
        RefusedCase{"NoEndsecNorLineEnd", kHead + "0\nLINE\n10\n1",
                    "DXF file ends before the end of its ENTITIES Section"},
        RefusedCase{"PairCutInHalf", kHead + "0\nLINE\n10\n",
                    "DXF file ends inside a group: no value line at line 7"},
        RefusedCase{"HugeInDouble", kHead + "0\nLINE\n10\n1e400\n",
                    "DXF group 10 value too large at line 8"},
        RefusedCase{"HugeInSingle", kHead + "0\nLINE\n21\n-3.5e38\n",
                    "DXF group 21 value too large at line 8"},
        RefusedCase{"HugeExtrusion", kHead + "0\nLINE\n220\n1e39\n",
                    "DXF group 220 value too large at line 8"},
        RefusedCase{"ColourBeyond16Bits", kHead + "0\nLINE\n62\n32767.5\n",
                    "DXF group 62 value outside -32768 to 32767 at line 8"},
        RefusedCase{"FlagsInfinite", kHead + "0\nLINE\n70\n-1e400\n",
                    "DXF group 70 value outside -32768 to 32767 at line 8"},
        RefusedCase{"JustifySumBeyond16Bits", kHead + "0\nTEXT\n72\n20000\n73\n20000\n",
                    "DXF group 73 value outside -32768 to 32767 at line 10"},
        RefusedCase{"LwPolylineVertex", kHead + "0\nLWPOLYLINE\n10\n1\n20\n5e38\n",
                    "DXF group 20 value too large at line 10"},
        RefusedCase{"LwPolylineFlags", kHead + "0\nLWPOLYLINE\n70\n99999\n",
                    "DXF group 70 value outside -32768 to 32767 at line 8"},
        RefusedCase{"ShiftOverflows", kHead + "0\nLINE\n10\n-3e38\n11\n3e38\n0\nENDSEC\n",
                    "DXF coordinates too far apart to move the drawing"},
        // Refused once longer than any DXF value, not read to its end.
        RefusedCase{"LineLongerThanAnyValue",
                    kHead + "0\nTEXT\n1\n" + std::string(DxfLineSource::kLongestLine + 1, 'q') +
                        "\n0\nENDSEC\n",
                    "DXF line too long at line 8 (over 16392 characters)"},
        RefusedCase{"EndlessLineOfNuls", kHead + "0\nLINE\n" + std::string(4 << 20, '\0'),
                    "DXF line too long at line 7 (over 16392 characters)"}),
    CaseName);

TEST_F(DxfReader, LongLineBeforeTheSectionIsRefused) {
  const std::string path = TempPath();
  EXPECT_EQ(Read("0\nSECTION\n2\nHEADER\n999\n" +
                 std::string(DxfLineSource::kLongestLine + 1, ' ') + "\n" + kHead + "0\nENDSEC\n"),
            DxfRead::Ended);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), "DXF line too long at line 6 (over 16392 characters)\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{path});
  EXPECT_TRUE(host.messages.empty());
}

// A path that names no regular file is refused at once: a FIFO with no
// writer would hold the job for ever, a link to /dev/urandom never ends.
class DxfReaderSpecialFile : public DxfReader, public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(DxfReaderSpecialFile, IsRefusedWithReportLine) {
  const std::string path = TempPath();
  std::filesystem::remove_all(path);
  ASSERT_TRUE(MakeSpecialFile(GetParam(), path));
  const DxfRead outcome = ReadDxf(job, path, drawing);
  std::filesystem::remove_all(path);
  EXPECT_EQ(outcome, DxfRead::Ended);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(), "Unable to read " + path + " (not a regular file)\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{path});
  EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, DxfReaderSpecialFile,
                         ::testing::Values(SpecialFile::Fifo, SpecialFile::EndlessDevice,
                                           SpecialFile::Directory),
                         [](const auto& row) { return std::string(NameOf(row.param)); });

TEST_F(DxfReader, LargestSingleIsKept) {
  Read(Drawing("0\nLINE\n10\n3.4028235e38\n230\n-3.4028234e38\n"));
  ASSERT_TRUE(ReadSound()) << job.report.PendingText();
  EXPECT_EQ(Record(2).X1, std::numeric_limits<float>::max());
}

std::vector<std::string> TypesOf(const DrawingEntities& drawing) {
  std::vector<std::string> types;
  EntityType spare;
  for (int r = 1; r <= drawing.UpperBound(); ++r) {
    types.emplace_back(CompactType(drawing.EntityTable[static_cast<std::size_t>(r)], spare));
  }
  return types;
}

TEST_F(DxfReader, CurrentCadDrawing) {
  ASSERT_EQ(ReadDxf(job, VARNOLITH_FIXTURES_DIR "/lwpolyline_panel_crlf.dxf", drawing),
            DxfRead::Read);
  ASSERT_TRUE(ReadSound()) << job.report.PendingText();
  EXPECT_EQ(TypesOf(drawing),
            (std::vector<std::string>{"", "POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX",
                                      "SEQEND", "LINE", "ARC", "POLYLINE", "VERTEX", "VERTEX",
                                      "VERTEX", "SEQEND", "TEXT", "TEXT", "INSERT", ""}));
  EXPECT_EQ(drawing.InstructionsLayer, "CNCNOTES");
  EXPECT_EQ(drawing.EntityTextTable,
            (std::vector<std::string>{"", "POST INSTRUCTIONS", "NAME=PANEL600"}));
  // The notes below the panel reach down to Y -50, so everything moves up 50.
  EXPECT_EQ(Record(2).Flags70, 1);
  EXPECT_EQ(Layer(5), "BORDERZ18");
  EXPECT_EQ(Record(5).X1, 600);
  EXPECT_EQ(Record(5).Y1, 400 + 50);
  EXPECT_EQ(Record(12).Bulge, 0.414214f);
  EXPECT_EQ(Record(9).Value40, 100);
}

TEST_F(DxfReader, OlderDrawingWithPanelSolid) {
  ASSERT_EQ(ReadDxf(job, VARNOLITH_FIXTURES_DIR "/r12_panel_solid_cr.dxf", drawing), DxfRead::Read);
  ASSERT_TRUE(ReadSound()) << job.report.PendingText();
  EXPECT_EQ(TypesOf(drawing),
            (std::vector<std::string>{"", "SOLID", "POLYLINE", "VERTEX", "VERTEX", "VERTEX",
                                      "VERTEX", "SEQEND", "LINE", "TEXT", ""}));
  EXPECT_EQ(drawing.InstructionsLayer, "NOTES");
  const EntityRecord& panel = Record(2);
  EXPECT_EQ(panel.X1, -300);  // the panel stays where it is drawn
  EXPECT_EQ(panel.Angle50, -200);
  EXPECT_EQ(panel.Thickness, 19);
  for (int r = 3; r <= 7; ++r) EXPECT_EQ(Layer(r), "ROUTE16Z8") << r;
  EXPECT_EQ(Record(9).Direction, '4');
}

// The line source hands out the same lines whatever its block size, so a
// line end split across two blocks reads as one; tabs and other control
// characters stay inside their line.
TEST(DxfLineSource, LinesIndependentOfBlockSize) {
  const std::string text =
      "0\r\nLINE\r\r\n\n8\rA B\n\r\n\r\r0\t234567\f89ABCDEF\n\xE9\x8A\x8D long layer name\rlast";
  const std::vector<std::string> expected = {"0",
                                             "LINE",
                                             "",
                                             "",
                                             "8",
                                             "A B",
                                             "",
                                             "",
                                             "",
                                             "0\t234567\f89ABCDEF",
                                             "\xE9\x8A\x8D long layer name",
                                             "last"};
  const std::string path = TempPath();
  WriteFile(path, text);
  for (std::size_t block = 1; block <= text.size() + 1; ++block) {
    DxfLineSource source(path, block);
    ASSERT_TRUE(source.IsOpen());
    std::vector<std::string> lines;
    std::string_view line;
    while (source.NextLine(line)) {
      lines.emplace_back(line);
      // Read, so that a sanitizer build sees whether the tail is there.
      const std::string tail(line.data() + line.size(), DxfLineSource::kReadableTail);
      EXPECT_EQ(tail.size(), DxfLineSource::kReadableTail);
    }
    EXPECT_EQ(lines, expected) << "block size " << block;
    EXPECT_EQ(source.BytesConsumed(), text.size());
    EXPECT_EQ(source.LineNumber(), static_cast<long>(expected.size()));
    EXPECT_FALSE(source.ReadFailed());
  }
}

// The longest a DXF value can be is read whole, one character more ends
// the reading, wherever the blocks happen to end.
TEST(DxfLineSource, LineLongerThanAnyValueEndsTheReading) {
  const std::string longest(DxfLineSource::kLongestLine, 'x');
  const std::string path = TempPath();
  WriteFile(path, "a\r\n" + longest + "\r\n" + longest + "y\nb\n");
  for (const std::size_t block : {std::size_t{1}, std::size_t{4093}, DxfLineSource::kBlockSize}) {
    DxfLineSource source(path, block);
    std::string_view line;
    ASSERT_TRUE(source.NextLine(line));
    ASSERT_TRUE(source.NextLine(line));
    EXPECT_EQ(line, longest) << "block size " << block;
    EXPECT_FALSE(source.NextLine(line));
    EXPECT_TRUE(source.LineTooLong());
    EXPECT_FALSE(source.ReadFailed());
    EXPECT_EQ(source.LineNumber(), 2);
  }
}

TEST(DxfLineSource, MissingFileIsNotOpen) {
  DxfLineSource source(TempPath("_missing"));
  std::string_view line;
  EXPECT_FALSE(source.IsOpen());
  EXPECT_FALSE(source.NextLine(line));
}

}  // namespace
}  // namespace varnolith
