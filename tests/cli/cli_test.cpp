// Runs the varnolith-cli binary with a pinned environment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("varnolith-cli-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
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
