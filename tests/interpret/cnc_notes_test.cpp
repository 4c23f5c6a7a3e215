#include "core/interpret/cnc_notes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_utils.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

constexpr std::string_view kNotesLayer = "NOTES";

EntityRecord& AddEntity(DrawingEntities& drawing, std::string_view type, std::string_view layer,
                        std::int16_t color = 0) {
  EntityRecord& record = drawing.EntityTable.emplace_back();
  record.EntityType.Assign(type);
  drawing.SetLayer(record, layer);
  record.Color = color;
  return record;
}

EntityRecord& AddText(DrawingEntities& drawing, std::string_view layer, std::string_view text) {
  EntityRecord& record = AddEntity(drawing, "TEXT", layer);
  record.TextIndex = static_cast<int>(drawing.EntityTextTable.size());
  drawing.EntityTextTable.emplace_back(text);
  return record;
}

// A drawing whose instructions title stands on layer NOTES, followed by
// the given notes on the same layer.
DrawingEntities NotesDrawing(std::initializer_list<std::string_view> texts = {}) {
  DrawingEntities drawing;
  AddText(drawing, kNotesLayer, "Varnolith Instructions");
  drawing.InstructionsLayer = kNotesLayer;
  for (std::string_view text : texts) AddText(drawing, kNotesLayer, text);
  return drawing;
}

std::string LayerOf(const DrawingEntities& drawing, int number) {
  return std::string(
      TrimBlanks(drawing.LayerOf(drawing.EntityTable.at(static_cast<std::size_t>(number)))));
}

class NotesTest : public ::testing::Test {
 protected:
  NotesTest() {
    job.JobDxfFile = "/srv/dxf/PART1.DXF";
    job.JobOutputName = "PART1";
  }
  bool Read(DrawingEntities& entities) { return ReadNotes(job, entities, model, notes); }
  bool Read(std::initializer_list<std::string_view> texts) {
    drawing = NotesDrawing(texts);
    return Read(drawing);
  }
  std::vector<std::string> ReportLines() const {
    std::vector<std::string> lines;
    std::string line;
    for (char c : job.report.PendingText()) {
      if (c == '\r') {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(c);
      }
    }
    return lines;
  }

  RecordingHost host;
  JobContext job{host};
  DrawingEntities drawing;
  JobModel model;
  NoteSettings notes;
};

TEST_F(NotesTest, ADrawingWithoutInstructionsTitleIsNotReadAndKeepsItsArcs) {
  DrawingEntities untitled;
  AddText(untitled, kNotesLayer, "NOCODE");
  EXPECT_TRUE(Read(untitled));
  EXPECT_FALSE(model.CodeOff);
  EXPECT_FALSE(model.ArcSubstitution);
}

TEST_F(NotesTest, TheTitleTurnsArcSubstitutionOnAndNoArcSubTurnsItOff) {
  ASSERT_TRUE(Read({"POST INSTRUCTIONS"}));
  EXPECT_TRUE(model.ArcSubstitution);
  EXPECT_EQ(model.TagCount, 0);  // title texts are no tags
  model = JobModel();
  ASSERT_TRUE(Read({"noarcsub"}));
  EXPECT_FALSE(model.ArcSubstitution);
}

TEST_F(NotesTest, OnlyTextsOnTheInstructionsLayerAreNotes) {
  drawing = NotesDrawing();
  AddText(drawing, "ROUTE", "NOCODE");
  AddText(drawing, "OLDNOTES2", "FLAG=2");  // the layer contains NOTES
  ASSERT_TRUE(Read(drawing));
  EXPECT_FALSE(model.CodeOff);
  EXPECT_EQ(model.FlagWord, 4);
}

struct ScaleCase {
  std::string_view note;
  float scale;
};
class ScaleNote : public NotesTest, public ::testing::WithParamInterface<ScaleCase> {};
TEST_P(ScaleNote, GivesTheAbsoluteNumberAfterTheKeyword) {
  ASSERT_TRUE(Read({GetParam().note}));
  EXPECT_EQ(model.DrawingScale, GetParam().scale);
}
INSTANTIATE_TEST_SUITE_P(Forms, ScaleNote,
                         ::testing::Values(ScaleCase{"SCALE=25.4", 25.4f},
                                           ScaleCase{"SCALE 25.4", 25.4f},
                                           ScaleCase{"SCALE = 25.4", 25.4f},
                                           ScaleCase{"  scale=-2", 2.0f}));

struct CodeOffCase {
  std::string_view note;
  bool codeOff;
};
class CodeOffNote : public NotesTest, public ::testing::WithParamInterface<CodeOffCase> {};
TEST_P(CodeOffNote, TurnsCodeGenerationOff) {
  ASSERT_TRUE(Read({GetParam().note}));
  EXPECT_EQ(model.CodeOff, GetParam().codeOff);
  EXPECT_EQ(model.TagCount, 0);
}
INSTANTIATE_TEST_SUITE_P(Forms, CodeOffNote,
                         ::testing::Values(CodeOffCase{"NO CODE", true},
                                           CodeOffCase{"NOCODE", true},
                                           CodeOffCase{"No Code=yes", true},
                                           CodeOffCase{"NO", false},
                                           CodeOffCase{"NO TOOLS", false}));

TEST_F(NotesTest, VariablesAToGAndIAreStoredInOrderBesideFlags) {
  ASSERT_TRUE(Read(
      {"VAR A=1", "FLAG=3", "VAR H=5", "VARIABLE b = 2", "VAR G=5", "VAR I = Five Six", "VAR=7"}));
  EXPECT_EQ(model.VariableNames, (std::vector<std::string>{"", "A", "B", "G", "I"}));
  EXPECT_EQ(model.VariableValues, (std::vector<std::string>{"", "1", "2", "5", "fivesix"}));
  EXPECT_TRUE(model.VariablesDefined);
  EXPECT_EQ(model.FlagWord, 1 << 3);
}

TEST_F(NotesTest, FlagsSetTheirBitsUpToFourteen) {
  ASSERT_TRUE(Read({"FLAG=0", "FLAG = 2.5", "FLAG=14"}));
  EXPECT_EQ(model.FlagWord, 1 | 1 << 2 | 1 << 14);
}

struct LeadCase {
  std::string_view note;
  NoteSwitch leads;
  float length;
};
class LeadNote : public NotesTest, public ::testing::WithParamInterface<LeadCase> {};
TEST_P(LeadNote, SetsTheSwitchAndTheLengthApart) {
  ASSERT_TRUE(Read({GetParam().note}));
  EXPECT_EQ(notes.Leads, GetParam().leads);
  EXPECT_EQ(notes.LeadLength, GetParam().length);
}
INSTANTIATE_TEST_SUITE_P(Forms, LeadNote,
                         ::testing::Values(LeadCase{"LEAD=OFF", NoteSwitch::Off, 0},
                                           LeadCase{"LEAD=ON 20", NoteSwitch::On, 20},
                                           LeadCase{"LEAD=12", NoteSwitch::NotGiven, 12},
                                           LeadCase{"LEADS = -7.5", NoteSwitch::NotGiven, 7.5f},
                                           LeadCase{"LEAD=ON -5", NoteSwitch::On, 0},
                                           LeadCase{"lead=off", NoteSwitch::Off, 0}));

TEST_F(NotesTest, RampsOffsetAndTextsReachTheirValues) {
  ASSERT_TRUE(Read({"ZRAMP=2.5", "RampIn()=on", "RAMPOUT() = OFF", "REMBORDER=ON", "CORNERCOMP=OFF",
                    "OFFSET=1.5,,-3", "DESCR=  Side panel  ", "OP 3=  T9", "OP 1=T2"}));
  EXPECT_EQ(notes.RampValue, 2.5f);
  EXPECT_EQ(notes.RampIn, NoteSwitch::On);
  EXPECT_EQ(notes.RampOut, NoteSwitch::Off);
  EXPECT_TRUE(notes.OffsetGiven);
  EXPECT_EQ(notes.OffsetX, 1.5f);
  EXPECT_EQ(notes.OffsetY, 0.0f);
  EXPECT_EQ(notes.OffsetZ, -3.0f);
  EXPECT_EQ(model.Description, "Side panel  ");
  EXPECT_EQ(model.OpTexts, (std::vector<std::string>{"", "T2", "", "T9"}));
  EXPECT_EQ(model.TagCount, 0);
}

TEST_F(NotesTest, TagsTakeTheScaleInForceAndTheAlignmentPointWhenJustified) {
  drawing = NotesDrawing();
  EntityRecord& before = AddText(drawing, kNotesLayer, "T 7");
  before.X1 = 10;
  before.Y1 = 20;
  AddText(drawing, kNotesLayer, "SCALE=2");
  EntityRecord& after = AddText(drawing, kNotesLayer, "F3000");
  after.X1 = 10;
  after.Y1 = 20;
  after.X2 = 30;
  after.Y2 = 40;
  after.Justify = 1;
  AddText(drawing, kNotesLayer, "   ");  // blank notes are no tags
  ASSERT_TRUE(Read(drawing));
  EXPECT_EQ(model.TagCount, 2);
  EXPECT_EQ(model.TagX, (std::vector<float>{0, 10, 60}));
  EXPECT_EQ(model.TagY, (std::vector<float>{0, 20, 80}));
  EXPECT_EQ(model.TagText, (std::vector<std::string>{"", "T7", "F3000"}));
}

TEST_F(NotesTest, ColourRuleMovesEntitiesAndWholePolylinesAndEmptiesItsNote) {
  drawing = NotesDrawing({"COLOR 3=routef1000"});
  const int note = drawing.UpperBound();
  AddEntity(drawing, "LINE", "0", 3);
  AddEntity(drawing, "LINE", "0", 5);
  AddEntity(drawing, "POLYLINE", "PANEL", 3);
  AddEntity(drawing, "VERTEX", "PANEL");
  AddEntity(drawing, "VERTEX", "PANEL");
  AddEntity(drawing, "SEQEND", "PANEL");
  AddEntity(drawing, "LINE", "0");
  const int first = note + 1;
  ASSERT_TRUE(Read(drawing));
  ApplyRemaps(drawing, notes);
  EXPECT_EQ(drawing.TextOf(drawing.EntityTable[note]), "");
  EXPECT_EQ(model.TagCount, 0);
  const std::vector<std::string> expected{"ROUTEF1000", "0",          "ROUTEF1000", "ROUTEF1000",
                                          "ROUTEF1000", "ROUTEF1000", "0"};
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    EXPECT_EQ(LayerOf(drawing, first + i), expected[static_cast<std::size_t>(i)]) << "record " << i;
  }
}

TEST_F(NotesTest, ColourRuleWithoutKeyTakesTheNotesOwnColour) {
  drawing = NotesDrawing();
  AddText(drawing, kNotesLayer, "COLOR =BORE").Color = 4;
  AddEntity(drawing, "LINE", "0", 4);
  ASSERT_TRUE(Read(drawing));
  ApplyRemaps(drawing, notes);
  EXPECT_EQ(LayerOf(drawing, drawing.UpperBound()), "BORE");
}

TEST_F(NotesTest, RenamesMatchTheCompactedLayerAndTheFirstRenameWins) {
  drawing = NotesDrawing({"LAYER old = route40", "LAYER OLD=OTHER", "LAYER ROUTE40=LATER"});
  AddEntity(drawing, "LINE", "OLD");
  AddEntity(drawing, "LINE", "OLDER");
  ASSERT_TRUE(Read(drawing));
  ApplyRemaps(drawing, notes);
  EXPECT_EQ(LayerOf(drawing, drawing.UpperBound() - 1), "ROUTE40");
  EXPECT_EQ(LayerOf(drawing, drawing.UpperBound()), "OLDER");
}

TEST_F(NotesTest, PartsListFieldsByNameAndByNumber) {
  model.PtsFieldNames[3] = "PARTNO";
  ASSERT_TRUE(Read({"PTS part no =  12-A ", "PTS 7=X", "PTS 60=Y", "PTS COLOUR=RED"}));
  EXPECT_EQ(model.PtsValues[3], "12-A");
  EXPECT_EQ(model.PtsFieldNames[7], "FIELD7");
  EXPECT_EQ(model.PtsValues[7], "X");
  EXPECT_EQ(model.PtsValues[0], "ERROR");
  EXPECT_EQ(ReportLines(), std::vector<std::string>{"PTS Error: COLOUR"});
  EXPECT_FALSE(job.JobAborted);
}

TEST_F(NotesTest, PtsOffBlocksEveryLaterPtsNote) {
  model.PtsFieldNames[3] = "PARTNO";
  ASSERT_TRUE(Read({"PTS=OFF", ".PTS PARTNO=5", "PTS 4=6", "PTS NOSUCH=7"}));
  EXPECT_EQ(model.PtsValues[0], "OFF");
  EXPECT_EQ(model.PtsValues[3], "");
  EXPECT_EQ(model.PtsValues[4], "");
  EXPECT_TRUE(ReportLines().empty());
}

TEST_F(NotesTest, AnEmptyPtsReferenceNamesNoField) {
  ASSERT_TRUE(Read({"PTS =5"}));  // field name 0 is empty, yet it is not this field
  EXPECT_EQ(model.PtsValues[0], "ERROR");
  EXPECT_EQ(ReportLines(), std::vector<std::string>{"PTS Error: "});
}

struct NameCase {
  std::string_view given;  // JobOutputName from the job
  std::string_view note;
  std::string_view name;  // JobOutputName afterwards
  std::string_view report;
};
class NameNote : public NotesTest, public ::testing::WithParamInterface<NameCase> {};
TEST_P(NameNote, NamesTheProgramInsideTheJobsDirectoryOnly) {
  job.JobOutputName = GetParam().given;
  ASSERT_TRUE(Read({GetParam().note}));
  EXPECT_EQ(job.JobOutputName, GetParam().name);
  EXPECT_EQ(ReportLines(), std::vector<std::string>{std::string(GetParam().report)});
  EXPECT_FALSE(job.JobAborted);
}
INSTANTIATE_TEST_SUITE_P(
    Names, NameNote,
    ::testing::Values(NameCase{"PART1", "NAME=Panel 7", "Panel7", "Panel7  Assigned in drawing"},
                      NameCase{"PART1", "NAME=../x", "x", "x  Assigned in drawing"},
                      NameCase{"PART1", "NAME = /etc/x", "x", "x  Assigned in drawing"},
                      NameCase{"PART1", R"(NAME=..\..\x)", "x", "x  Assigned in drawing"},
                      NameCase{"/srv/nc/", "NAME=../x", "/srv/nc/x", "x  Assigned in drawing"},
                      NameCase{"PART1", "NAME=../..", "PART1",
                               R"(Program name "../.." in drawing is not a file name; not used)"},
                      NameCase{"PART1", "NAME=", "PART1",
                               R"(Program name "" in drawing is not a file name; not used)"}));

struct BadNoteCase {
  std::string_view note;
  std::string_view report;
};
class BadNote : public NotesTest, public ::testing::WithParamInterface<BadNoteCase> {};
TEST_P(BadNote, EndsTheJobWithAReportLine) {
  ASSERT_FALSE(Read({GetParam().note, "NOCODE"}));
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{std::string(GetParam().report),
                                                     "CONVERSION PROCESS ABORTED."}));
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{"/srv/dxf/PART1.DXF"});
  EXPECT_FALSE(model.CodeOff);  // nothing after the bad note is read
}
INSTANTIATE_TEST_SUITE_P(
    Values, BadNote,
    ::testing::Values(
        BadNoteCase{"FLAG=15", R"(Bad CNC note "FLAG=15": FLAG number must be 0 to 14)"},
        BadNoteCase{"FLAG=-1", R"(Bad CNC note "FLAG=-1": FLAG number must be 0 to 14)"},
        BadNoteCase{"FLAG=1E99999", R"(Bad CNC note "FLAG=1E99999": FLAG number must be 0 to 14)"},
        BadNoteCase{"OP 0=T3", R"(Bad CNC note "OP 0=T3": OP number must be 1 to 9999)"},
        BadNoteCase{"OP -2=T3", R"(Bad CNC note "OP -2=T3": OP number must be 1 to 9999)"},
        BadNoteCase{"OP 1E9=T3", R"(Bad CNC note "OP 1E9=T3": OP number must be 1 to 9999)"},
        BadNoteCase{"SCALE=0", R"(Bad CNC note "SCALE=0": SCALE must be from 0.000001 to 1000000)"},
        BadNoteCase{"SCALE", R"(Bad CNC note "SCALE": SCALE must be from 0.000001 to 1000000)"},
        BadNoteCase{"SCALE=1E30",
                    R"(Bad CNC note "SCALE=1E30": SCALE must be from 0.000001 to 1000000)"},
        BadNoteCase{"OFFSET=A,2,3",
                    R"(Bad CNC note "OFFSET=A,2,3": OFFSET values must be numbers)"},
        BadNoteCase{"OFFSET 1,2mm",
                    R"(Bad CNC note "OFFSET 1,2mm": OFFSET values must be numbers)"},
        BadNoteCase{"OFFSET=1,2,1E39",
                    R"(Bad CNC note "OFFSET=1,2,1E39": OFFSET values must be numbers)"},
        BadNoteCase{"LEAD=ON 1E40", R"(Bad CNC note "LEAD=ON 1E40": lead length is too large)"},
        BadNoteCase{"ZRAMP=-1E99", R"(Bad CNC note "ZRAMP=-1E99": ramp value is too large)"}));

TEST_F(NotesTest, TheLargestOpNumberIsTaken) {
  ASSERT_TRUE(Read({"OP 9999=T1"}));
  EXPECT_EQ(model.OpTexts.size(), 10000u);
  EXPECT_EQ(model.OpTexts.back(), "T1");
}

class NamedLayerTexts : public NotesTest {
 protected:
  void ReadTexts() { ReadNamedLayerTexts(job, drawing, model); }
};

TEST_F(NamedLayerTexts, EachLayerFillsItsValue) {
  AddText(drawing, "NAME", "first");
  AddText(drawing, "NAME", "part 9");
  AddText(drawing, "BORDER", "  DESC Left side");
  AddText(drawing, "BORDER", "other text");
  AddText(drawing, "CNCNOTES", "  note one ");
  AddText(drawing, "GCODE1", "  G0 X1 ");
  AddText(drawing, "GCODE3", "M5");
  AddText(drawing, "GCODE4", "M6");
  AddText(drawing, "DESCRIPTION", "  Shelf  ");
  AddEntity(drawing, "LINE", "GCODE2");
  ReadTexts();
  EXPECT_EQ(job.JobOutputName, "part 9");
  EXPECT_EQ(model.Description, "Shelf");
  EXPECT_EQ(model.CncNotes, std::vector<std::string>{"  note one "});
  EXPECT_EQ(model.GCode1Lines, std::vector<std::string>{"G0 X1"});
  EXPECT_TRUE(model.GCode2Lines.empty());
  EXPECT_EQ(model.GCode3Lines, std::vector<std::string>{"M5"});
  EXPECT_EQ(ReportLines(),
            (std::vector<std::string>{"Left side", R"(USING "PART9" FOR THE PART NAME)", "Shelf"}));
}

TEST_F(NamedLayerTexts, TheWalkEndsAtEndOfFile) {
  AddEntity(drawing, "EOF", "0");
  AddText(drawing, "GCODE1", "G0");
  ReadTexts();
  EXPECT_TRUE(model.GCode1Lines.empty());
}

TEST_F(NamedLayerTexts, CodeOffSkipsTheWalkButNotTheReports) {
  AddText(drawing, "GCODE1", "G0");
  AddText(drawing, "DESCR", "Unread");
  model.CodeOff = true;
  model.Description = "From a note";
  ReadTexts();
  EXPECT_TRUE(model.GCode1Lines.empty());
  EXPECT_EQ(ReportLines(), std::vector<std::string>{"From a note"});
}

TEST_F(NamedLayerTexts, ANameTextIsCutToAFileNameInsideTheJobsDirectory) {
  job.JobOutputName = "/srv/nc/PART1";
  AddText(drawing, "NAME", "../../etc/passwd");
  AddText(drawing, "NAME", "..");
  ReadTexts();
  EXPECT_EQ(job.JobOutputName, "/srv/nc/passwd");
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               R"(Program name ".." in drawing is not a file name; not used)",
                               R"(USING "PASSWD" FOR THE PART NAME)"}));
}

}  // namespace
}  // namespace varnolith
