// Runs the varnolith-cli binary with a pinned environment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_directory.h"

namespace varnolith {
namespace {

struct CliResult {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the CLI with `args` (already shell-quoted) in `dir` as program directory.
CliResult RunCli(const std::string& args, const std::filesystem::path& dir) {
  const std::filesystem::path out = dir / "stdout.txt";
  const std::filesystem::path err = dir / "stderr.txt";
  const std::string command =
      "cd '" + dir.string() + "' && env -i LC_ALL=C VARNOLITH_PROGRAM_DIR='" + dir.string() +
      "' " VARNOLITH_CLI_PATH " " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  CliResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = Slurp(out);
  result.err = Slurp(err);
  return result;
}

class Cli : public ::testing::Test {
 protected:
  TestDirectory directory_;
  const std::filesystem::path& dir_ = directory_.Path();
};

TEST_F(Cli, MissingDrawingIsNotFoundWithStatusOne) {
  const CliResult result = RunCli("missing.dxf", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.out,
      "missing.dxf  NOT FOUND\n*** The Following files failed to process: ***\nmissing.dxf\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(Cli, BadUsageIsStatusTwo) {
  EXPECT_EQ(RunCli("", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --tool-diameter 9=6", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --no-such-option", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --config nothere.ini", dir_).status, 2);
}

TEST_F(Cli, HelpDocumentsEveryOption) {
  const CliResult result = RunCli("--help", dir_);
  EXPECT_EQ(result.status, 0);
  for (const char* option :
       {"--config", "--source", "--dest", "--tool-diameter", "--append-parts-list", "--batch"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace varnolith

namespace varnolith {
namespace {

constexpr std::string_view kSquarePanel =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n0\r\n20\r\n0\r\n11\r\n600\r\n21\r\n0\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n600\r\n20\r\n0\r\n11\r\n600\r\n21\r\n400\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST_F(Cli, BatchListRunsEveryLineAndAnswersWithProcList) {
  WriteText(dir_ / "dxf/PART1.DXF", kSquarePanel);
  WriteText(dir_ / "other/part2.dxf", kSquarePanel);
  std::filesystem::create_directories(dir_ / "nc");
  WriteText(dir_ / "jobs.lst", "\"part1\"\r\n\r\n  missing  \r\n" +
                                   (dir_ / "other/part2.dxf").string() + "    out2\r\n");
  const CliResult result = RunCli("--source dxf --dest nc --batch jobs.lst", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Slurp(dir_ / "dxf/PROC.LST"), "nc/PART1\r\nnc/MISSING\r\nnc/OUT2\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "nc/PART1"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "nc/OUT2"));
  EXPECT_NE(result.out.find("dxf/MISSING.DXF  NOT FOUND\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("OUT2\nCONVERSION COMPLETED."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("*** The Following files failed to process: ***\ndxf/MISSING.DXF\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(Slurp(dir_ / "dxf/AL.PNX"), "PART1,1,MAT,600,400\r\n");
  EXPECT_EQ(Slurp(dir_ / "other/AL.PNX"), "PART2,1,MAT,600,400\r\n");
}

TEST_F(Cli, UnreadableJobListIsAnError) {
  const CliResult result = RunCli("--batch nothere.lst", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot read the job list"), std::string::npos);
}

TEST_F(Cli, SingleDrawingConvertsAndStartsANewPartsList) {
  WriteText(dir_ / "panel.dxf", kSquarePanel);
  WriteText(dir_ / "AL.PNX", "old\r\n");
  std::filesystem::create_directories(dir_ / "nc");
  CliResult result = RunCli("panel.dxf --dest nc", dir_);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "panel\nCONVERSION COMPLETED.  3 Lines\n");
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n");
  EXPECT_EQ(Slurp(dir_ / "AL.PNX"), "panel.dxf,1,MAT,600,400\r\n");

  result = RunCli("panel.dxf --dest nc --append-parts-list", dir_);
  EXPECT_EQ(Slurp(dir_ / "AL.PNX"), "panel.dxf,1,MAT,600,400\r\npanel.dxf,1,MAT,600,400\r\n");

  result = RunCli("panel.dxf --dest nowhere", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("ERROR: Destination Path Not Found."), std::string::npos);
}

}  // namespace
}  // namespace varnolith
