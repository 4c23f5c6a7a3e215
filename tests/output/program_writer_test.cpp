#include "core/output/program_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/conversion_harness.h"
#include "support/path_records.h"

namespace varnolith {
namespace {

// A 600 x 400 x 18 millimetre part with no paths, written as "part" from
// drawing "part.dxf" in the test's directory.
class ProgramWriter : public ::testing::Test {
 protected:
  ProgramWriter() : job(host) {
    host.settings = TestSettings();
    host.settings.GCodePath = dir.OutDir();
    host.settings.ProgramDirectory = dir.Dir();
    job.JobDxfFile = dir.Dir() + "part.dxf";
    job.JobDxfName = "part.dxf";
    job.JobDxfDir = dir.Dir();
    job.JobOutputName = "part";
    job.FirstJobOfBatch = true;
    model.Extent.Width[5] = 600;
    model.Extent.Height[5] = 400;
    model.PartThickness = 18;
  }
  std::string Program(std::string_view name = "part") const {
    return ProgramLines(dir.Read("out/" + std::string(name)));
  }

  ConversionDirectory dir;
  RecordingHost host;
  JobContext job;
  JobModel model;
};

TEST_F(ProgramWriter, BarestProgramHasSizeLineHeaderAndEnd) {
  WriteCncProgram(job, model);
  EXPECT_FALSE(job.JobAborted);
  EXPECT_EQ(dir.Read("out/part"), "G71 X600 Y400 Z18\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n");
  EXPECT_EQ(job.report.PendingText(), "CONVERSION COMPLETED.  3 Lines\r");
  EXPECT_EQ(dir.Read("AL.PNX"), "part.dxf,1,MAT,600,400\r\n");
  EXPECT_EQ(job.LastProgramName, "part");
  EXPECT_EQ(job.Meter(5), 100);
}

TEST_F(ProgramWriter, InchPartWithoutThicknessAndTheDrawingsTexts) {
  model.DrawingInInches = true;
  model.PartThickness = 0;
  model.Extent.Width[5] = 16.125f;
  model.Extent.Height[5] = 20;
  model.Description = "A DESCRIPTION LONGER THAN TWENTY-FIVE CHARACTERS";
  model.VariablesDefined = true;
  model.VariableNames = {"", "A", "B"};
  model.VariableValues = {"", "10", "x"};
  model.GCode1Lines = {"G0 FIRST"};
  model.GCode2Lines = {"G0 SECOND"};
  model.GCode3Lines = {"G0 THIRD"};
  model.OffsetX = 10;
  model.OffsetZ = 2.5f;
  WriteCncProgram(job, model);
  EXPECT_EQ(Program(),
            "G70 X16.125 Y20\n"
            "G150(A DESCRIPTION LONGER THAN)A10B=x \n"
            "G92G54P5Z2.5X10\n"
            "G0 FIRST\nG0 SECOND\nG0 THIRD\nM2\n");
}

TEST_F(ProgramWriter, WholeDescriptionInAGenesisInstallation) {
  host.settings.ProgramDirectory = "/opt/genesis/bin/";
  model.Description = "A DESCRIPTION LONGER THAN TWENTY-FIVE CHARACTERS";
  WriteCncProgram(job, model);
  EXPECT_NE(Program().find("G150(A DESCRIPTION LONGER THAN TWENTY-FIVE CHARACTERS)"),
            std::string::npos);
}

TEST_F(ProgramWriter, ControlCharactersInTextsNeverStartALine) {
  model.Description = "TWO\rLINES";
  model.GCode1Lines = {"G0\nX1"};
  WriteCncProgram(job, model);
  EXPECT_EQ(Program(), "G71 X600 Y400 Z18\nG150(TWO LINES)\nG0 X1\nM2\n");
}

TEST_F(ProgramWriter, CommentLinesOfTheEarlierProgramAreCarried) {
  dir.Write("out/part", "* keep me \r\n*second line\r\nG71 X1 Y1\r\n");
  model.OffsetX = 5;
  WriteCncProgram(job, model);
  // Lines after the first start with the LF of the CR LF pair and are not carried.
  EXPECT_EQ(Program(),
            "G71 X600 Y400 Z18\nG150(VARNOLITH DXF IMPORT)\n* KEEP ME\nG92G54P5X5\nM2\n");
}

TEST_F(ProgramWriter, ControllerProgramTreeHoldsTheEarlierProgram) {
  job.JobOutputName = "ABCDEFGHIJKL";
  dir.Write("out/INDICE.PRG", "");
  std::filesystem::create_directories(dir.Path() / "out/SRG/A");
  dir.Write("out/SRG/A/BCDEFGHI.JKL", "-FROM THE TREE\r");
  WriteCncProgram(job, model);
  EXPECT_EQ(Program("ABCDEFGHIJKL"),
            "G71 X600 Y400 Z18\nG150(VARNOLITH DXF IMPORT)\n-FROM THE TREE\nM2\n");
}

TEST_F(ProgramWriter, PartsListStartsPerBatchUnlessAppendIsAsked) {
  dir.Write("AL.PNX", "old,1,MAT,1,1\r\n");
  WriteCncProgram(job, model);
  WriteCncProgram(job, model);
  EXPECT_EQ(dir.Read("AL.PNX"), "part.dxf,1,MAT,600,400\r\npart.dxf,1,MAT,600,400\r\n");

  dir.Write("AL.PNX", "old,1,MAT,1,1\r\n");
  job.FirstJobOfBatch = true;
  job.AppendPartsList = true;
  WriteCncProgram(job, model);
  EXPECT_EQ(dir.Read("AL.PNX"), "old,1,MAT,1,1\r\npart.dxf,1,MAT,600,400\r\n");
}

TEST_F(ProgramWriter, MissingDestinationFailsAndWritesNothing) {
  host.settings.GCodePath = dir.Dir() + "nowhere/";
  WriteCncProgram(job, model);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(),
            "ERROR: Destination Path Not Found. " + dir.Dir() + "nowhere/\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{"part"});
  EXPECT_FALSE(dir.Exists("AL.PNX"));
  EXPECT_FALSE(dir.Exists("nowhere"));
}

// A name as long as a file name may be is written; one longer the system
// refuses, which fails the job and lists it, naming the path and the reason.
TEST_F(ProgramWriter, UnwritableProgramIsAFailedFile) {
  job.JobOutputName = std::string(255, 'P');
  WriteCncProgram(job, model);
  EXPECT_FALSE(job.JobAborted) << job.report.PendingText();
  EXPECT_EQ(Program(std::string(255, 'P')), "G71 X600 Y400 Z18\nG150(VARNOLITH DXF IMPORT)\nM2\n");

  job.report.ReportFlush();
  job.JobOutputName = std::string(300, 'P');
  job.FirstJobOfBatch = true;
  WriteCncProgram(job, model);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{std::string(300, 'P')});
  EXPECT_EQ(job.report.PendingText(), "ERROR: Unable to write " + dir.OutDir() +
                                          std::string(300, 'P') + ": File name too long\r");
  EXPECT_EQ(dir.Read("AL.PNX"), "part.dxf,1,MAT,600,400\r\n");
  EXPECT_EQ(dir.Names("out"), std::vector<std::string>{std::string(255, 'P')});
}

TEST_F(ProgramWriter, OutputDirectoryFromTheJobGovernsTheWrite) {
  std::filesystem::create_directories(dir.Path() / "other");
  job.JobOutputName = dir.Dir() + "other/";
  WriteCncProgram(job, model);
  EXPECT_TRUE(dir.Exists("other/part"));
  EXPECT_EQ(job.JobOutputName, dir.Dir() + "other/part");
}

TEST_F(ProgramWriter, AnExistingProgramIsReplacedWhateverItsCase) {
  dir.Write("out/PART", "old\r\n");
  WriteCncProgram(job, model);
  EXPECT_EQ(Program("PART"), "G71 X600 Y400 Z18\nG150(VARNOLITH DXF IMPORT)\nM2\n");
  EXPECT_FALSE(dir.Exists("out/part"));
}

}  // namespace
}  // namespace varnolith

namespace varnolith {
namespace {

// Routes of straight moves: `moves[r]` moves in route r, each route a zigzag
// that never repeats its current point.
void AddRoutes(JobModel& model, const std::vector<int>& moves) {
  float y = 10;
  for (int count : moves) {
    for (int m = 0; m < count; ++m) {
      for (int end = 0; end < 2; ++end) {
        const auto x = static_cast<float>(m + end);
        const float at = y + static_cast<float>((m + end) % 2);
        PathRecord r = end == 1 ? Continuation(SegmentKind::Line, x, at)
                       : m == 0 ? RouteStart(SegmentKind::Line, x, at)
                                : SegmentStart(SegmentKind::Line, x, at);
        r.ToolNumber = 1;
        model.PathTable.Append(r);
      }
    }
    y += 5;
  }
}

std::vector<std::string> Lines(const std::string& program) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = program.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(program.substr(start, end - start));
  }
  return lines;
}

TEST_F(ProgramWriter, ProgramOfUpToAThousandAndOneLinesIsOneFile) {
  std::vector<int> moves(99, 9);
  moves.push_back(7);  // 2 head lines + 998 route lines + M2: last line index 1000
  AddRoutes(model, moves);
  WriteCncProgram(job, model);
  EXPECT_EQ(Lines(dir.Read("out/part")).size(), 1001u);
  EXPECT_EQ(job.report.PendingText(),
            "Tool 1 has no diameter: routes written without offset\r"
            "CONVERSION COMPLETED.  1001 Lines\r");
}

TEST_F(ProgramWriter, LongerProgramIsCutBeforeARouteIntoNumberedPortions) {
  std::vector<int> moves(99, 9);
  moves.push_back(8);  // last line index 1001: the last route starts at line 992
  AddRoutes(model, moves);
  WriteCncProgram(job, model);
  EXPECT_FALSE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(),
            "Tool 1 has no diameter: routes written without offset\r"
            "Breaking up into multiples...\rPORTION 1 - part1 COMPLETED. \r"
            "PORTION 2 - part2 COMPLETED. \rCONVERSION COMPLETED.  1002 Lines\r");
  const auto first = Lines(dir.Read("out/part1"));
  const auto second = Lines(dir.Read("out/part2"));
  ASSERT_EQ(first.size(), 993u);
  ASSERT_EQ(second.size(), 12u);
  for (const auto* portion : {&first, &second}) {
    EXPECT_EQ(portion->front(), "G71 X600 Y400 Z18");
    EXPECT_EQ((*portion)[1], "G150(VARNOLITH DXF IMPORT)");
    EXPECT_EQ(portion->back(), "M2");
  }
  EXPECT_EQ(first[991], "G1 X9.000 Y501.000");
  EXPECT_EQ(second[2], "G88 T1 X0.000 Y505.000");
  EXPECT_FALSE(dir.Exists("out/part"));
  EXPECT_EQ(job.LastProgramName, "part2");
  EXPECT_EQ(dir.Read("AL.PNX"), "part.dxf,1,MAT,600,400\r\npart.dxf,1,MAT,600,400\r\n");
}

// The destination is listed once for all portions; a portion still
// replaces an earlier program of its name whatever its case.
TEST_F(ProgramWriter, PortionsReplaceEarlierProgramsWhateverTheirCase) {
  dir.Write("out/PART2", "old\r\n");
  dir.Write("out/Part2", "old\r\n");
  std::vector<int> moves(99, 9);
  moves.push_back(8);
  AddRoutes(model, moves);
  WriteCncProgram(job, model);
  ASSERT_FALSE(job.JobAborted) << job.report.PendingText();
  EXPECT_TRUE(dir.Exists("out/part1"));
  EXPECT_FALSE(dir.Exists("out/part2"));
  EXPECT_EQ(Lines(dir.Read("out/PART2")).size(), 12u);  // the first name in name order
  EXPECT_EQ(dir.Read("out/Part2"), "old\r\n");
}

// Each portion adds its line to the parts list found for the first one.
TEST_F(ProgramWriter, PortionsExtendAPartsListWhateverItsCase) {
  dir.Write("al.pnx", "old,1,MAT,1,1\r\n");
  job.AppendPartsList = true;
  std::vector<int> moves(99, 9);
  moves.push_back(8);
  AddRoutes(model, moves);
  WriteCncProgram(job, model);
  ASSERT_FALSE(job.JobAborted) << job.report.PendingText();
  EXPECT_EQ(dir.Read("al.pnx"),
            "old,1,MAT,1,1\r\npart.dxf,1,MAT,600,400\r\npart.dxf,1,MAT,600,400\r\n");
  EXPECT_FALSE(dir.Exists("AL.PNX"));
}

TEST_F(ProgramWriter, LongNamesGiveUpCharactersForThePortionNumber) {
  job.JobOutputName = "CABINETSIDES";
  std::vector<int> moves(99, 9);
  moves.push_back(8);
  AddRoutes(model, moves);
  WriteCncProgram(job, model);
  EXPECT_TRUE(dir.Exists("out/CABINETSIDE1"));
  EXPECT_TRUE(dir.Exists("out/CABINETSIDE2"));
}

TEST_F(ProgramWriter, RouteLongerThanAPortionAbortsTheImport) {
  AddRoutes(model, {1100});
  WriteCncProgram(job, model);
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText(),
            "Tool 1 has no diameter: routes written without offset\r"
            "Breaking up into multiples...\rToo many segements in single route for portion\r"
            "Import Aborted\r");
  EXPECT_EQ(job.report.FailedFiles, std::vector<std::string>{"part"});
  EXPECT_FALSE(dir.Exists("out/part1"));
}

}  // namespace
}  // namespace varnolith
