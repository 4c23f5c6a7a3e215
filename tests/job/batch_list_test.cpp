#include "core/job/batch_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/conversion_harness.h"
#include "support/drawing_builder.h"
#include "support/test_directory.h"

namespace varnolith {
namespace {

// `text` with every "{out}" replaced by the destination directory.
std::string InOut(const ConversionDirectory& dir, std::string_view text) {
  std::string out(text);
  for (std::size_t at; (at = out.find("{out}")) != std::string::npos;) {
    out.replace(at, 5, dir.OutDir());
  }
  return out;
}

std::string Panel() { return DrawingBuilder().Rectangle("BORDER", 0, 0, 600, 400).Dxf(); }

// A job list's lines end in CR, LF or CR LF alike; a line of more than
// two words is reported and not run, and still answers with a line.
struct ListCase {
  std::string_view name;
  std::string_view list;
  std::string_view procList;  // "{out}" stands for the destination
  std::vector<std::string> programs;
  std::vector<std::string> failedFiles;  // drawings in the test directory
};

class JobListLines : public ::testing::TestWithParam<ListCase> {};

TEST_P(JobListLines, RunEveryJobOnce) {
  const ConversionDirectory dir;
  for (const char* drawing : {"PART1.DXF", "part2.dxf", "Part3.dxf"}) dir.Write(drawing, Panel());
  const JobListResult result =
      RunJobs(dir, ReadBatchList(GetParam().list, dir.Dir(), dir.OutDir()));
  EXPECT_TRUE(result.procListWritten);
  EXPECT_EQ(dir.Read("PROC.LST"), InOut(dir, GetParam().procList));
  EXPECT_EQ(dir.Names("out"), GetParam().programs);
  std::vector<std::string> failed;
  for (const std::string& file : GetParam().failedFiles) failed.push_back(dir.Dir() + file);
  EXPECT_EQ(result.failedFiles, failed);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, JobListLines,
    ::testing::Values(ListCase{"CrOnly",
                               "part1\rpart2 out2\rpart3",
                               "{out}PART1\r\n{out}OUT2\r\n{out}PART3\r\n",
                               {"OUT2", "PART1", "PART3"},
                               {}},
                      ListCase{"LfOnly",
                               "part1\npart2 out2\npart3\n",
                               "{out}PART1\r\n{out}OUT2\r\n{out}PART3\r\n",
                               {"OUT2", "PART1", "PART3"},
                               {}},
                      ListCase{"CrLf",
                               "part1\r\npart2 out2\r\npart3\r\n",
                               "{out}PART1\r\n{out}OUT2\r\n{out}PART3\r\n",
                               {"OUT2", "PART1", "PART3"},
                               {}},
                      ListCase{"MixedWithEmptyLines",
                               "\r\n\rpart1\n\n\r\n  part2\t out2 \r\r\n\"part3\"\r",
                               "{out}PART1\r\n{out}OUT2\r\n{out}PART3\r\n",
                               {"OUT2", "PART1", "PART3"},
                               {}},
                      // Three jobs on one line would have written part1's program as OUT1.
                      ListCase{"ThreeWords",
                               "part1 out1 part3\rpart2\r",
                               "{out}OUT1\r\n{out}PART2\r\n",
                               {"PART2"},
                               {"PART1"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(JobListLines, ALineOfThreeWordsIsReported) {
  const ConversionDirectory dir;
  const JobListResult result =
      RunJobs(dir, ReadBatchList("part1 out1\x1b part3\r\n", dir.Dir(), dir.OutDir()));
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0], "More than two words on a job list line; not run: PART1 OUT1  PART3");
}

// Names from drawings and job lists reach the program's file name, the
// parts list and PROC.LST with their control characters blanked, and a NUL
// never cuts a name short: the program OUT already in the destination stays.
struct NameCase {
  std::string_view name;
  std::string_view drawing;      // the drawing's file name in the test directory
  std::string_view layer, text;  // a text in the drawing, on that layer
  std::string_view list;         // the job list; empty: the drawing given alone
  std::string_view program;      // the program written besides OUT
  std::string_view partsList;
  std::string_view procList;  // "{out}" stands for the destination
};

class ControlCharactersInNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ControlCharactersInNames, AreBlankedWhereverTheNameIsWritten) {
  const NameCase& c = GetParam();
  const ConversionDirectory dir;
  dir.Write(c.drawing, DrawingBuilder()
                           .Rectangle("BORDER", 0, 0, 600, 400)
                           .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                           .Text(c.layer, 0, 0, c.text)
                           .Dxf());
  dir.Write("out/OUT", "old\r\n");
  std::vector<BatchListJob> jobs = ReadBatchList(c.list, dir.Dir(), dir.OutDir());
  if (c.list.empty()) jobs.push_back({dir.Dir() + std::string(c.drawing), "", ""});
  const JobListResult result = RunJobs(dir, jobs);
  ASSERT_TRUE(result.failedFiles.empty()) << ::testing::PrintToString(result.rows);
  std::vector<std::string> programs{"OUT", std::string(c.program)};
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(dir.Names("out"), programs);
  EXPECT_EQ(dir.Read("out/" + std::string(c.program)),
            "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n");
  EXPECT_EQ(dir.Read("out/OUT"), "old\r\n");
  EXPECT_EQ(dir.Read("AL.PNX"), c.partsList);
  EXPECT_EQ(dir.Read("PROC.LST"), InOut(dir, c.procList));
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Sources, ControlCharactersInNames,
    ::testing::Values(NameCase{"DrawingFileName", "x\r\nEVIL,99,MAT,1,1\r\ny.dxf", "NOTES", "", "",
                               "x  EVIL,99,MAT,1,1  y",
                               "x  EVIL,99,MAT,1,1  y.dxf,1,MAT,600,400\r\n",
                               "x  EVIL,99,MAT,1,1  y\r\n"},
                      NameCase{"DrawingWordOfAList",
                               "A\x01\x7f"
                               "B.DXF",
                               "NOTES", "",
                               "a\x01\x7f"
                               "b\r\n",
                               "A  B", "A  B,1,MAT,600,400\r\n", "{out}A  B\r\n"},
                      NameCase{"OutputWordOfAList", "PART.DXF", "NOTES", "",
                               "part out\x1b[1m\x01x\r\n", "OUT [1M X", "PART,1,MAT,600,400\r\n",
                               "{out}OUT [1M X\r\n"},
                      NameCase{"NulInAnOutputWord", "PART.DXF", "NOTES", "", "part out\0x\r\n"sv,
                               "OUT X", "PART,1,MAT,600,400\r\n", "{out}OUT X\r\n"},
                      NameCase{"NameNote", "PART.DXF", "NOTES", "NAME=N\x1bM", "part\r\n", "N M",
                               "PART,1,MAT,600,400\r\n", "{out}N M\r\n"},
                      NameCase{"NameLayerText", "PART.DXF", "NAME", "L\tM", "part\r\n", "L M",
                               "PART,1,MAT,600,400\r\n", "{out}L M\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
