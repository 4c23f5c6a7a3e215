#include "core/output/program_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conversion_harness.h"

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
  EXPECT_EQ(job.report.PendingText(), "ERROR: Destination Path Not Found.\r");
  EXPECT_FALSE(dir.Exists("AL.PNX"));
  EXPECT_FALSE(dir.Exists("nowhere"));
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
