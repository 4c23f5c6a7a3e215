// Runs the varnolith-cli binary with a pinned environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "support/test_directory.h"

namespace varnolith {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Runs the CLI with `args` (already shell-quoted) in `dir` as program directory.
CliResult RunCli(const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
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

// A 600 x 400 border and nothing to cut.
constexpr std::string_view kSquarePanel =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n0\r\n20\r\n0\r\n11\r\n600\r\n21\r\n0\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n600\r\n20\r\n0\r\n11\r\n600\r\n21\r\n400\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// The same border and one route of tool 3 across it, at Y 200.
constexpr std::string_view kRoutedPanel =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n0\r\n20\r\n0\r\n11\r\n600\r\n21\r\n0\r\n"
    "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n600\r\n20\r\n0\r\n11\r\n600\r\n21\r\n400\r\n"
    "0\r\nLINE\r\n8\r\nROUTE1F3000T3D18\r\n10\r\n100\r\n20\r\n200\r\n11\r\n500\r\n21\r\n200\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// kRoutedPanel's program with tool 3 of 10 mm (offset 5 to the left) and without a diameter.
constexpr std::string_view kRoutedProgramOffset =
    "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nG88 T3 X100.00 Y205.00\r\n"
    "G1 X500.00 Y205.00\r\nM2\r\n";
constexpr std::string_view kRoutedProgramUnoffset =
    "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nG88 T3 X100.00 Y200.00\r\n"
    "G1 X500.00 Y200.00\r\nM2\r\n";

class Cli : public ::testing::Test {
 protected:
  // What every run without a settings file says first on stderr.
  std::string NoSettings() const {
    return "varnolith-cli: no settings file " + dir_.string() + "/QVT.INI: defaults apply\n";
  }

  TestDirectory directory_;
  const fs::path& dir_ = directory_.Path();
};

TEST_F(Cli, MissingDrawingIsNotFoundWithStatusOne) {
  const CliResult result = RunCli("missing.dxf", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.out,
      "missing.dxf  NOT FOUND\n*** The Following files failed to process: ***\nmissing.dxf\n");
  EXPECT_EQ(result.err, NoSettings());
}

TEST_F(Cli, BadUsageIsStatusTwo) {
  EXPECT_EQ(RunCli("", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --tool-diameter 9=6", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --no-such-option", dir_).status, 2);
  EXPECT_EQ(RunCli("a.dxf --config nothere.ini", dir_).status, 2);
}

// Usage the options refuse before anything is read or written.
struct UsageCase {
  std::string_view args;
  std::string_view err;
};
class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};
TEST_P(CliUsage, IsRefusedWithStatusTwo) {
  WriteText(dir_ / "a.dxf", kSquarePanel);
  WriteText(dir_ / "b.dxf", kSquarePanel);
  const CliResult result = RunCli(std::string(GetParam().args), dir_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_FALSE(fs::exists(dir_ / "AL.PNX"));
}
INSTANTIATE_TEST_SUITE_P(
    Options, CliUsage,
    ::testing::Values(
        UsageCase{"-o x a.dxf b.dxf",
                  "varnolith-cli: -o names the program of one drawing; 2 were given\n"
                  "Run with --help for more.\n"},
        UsageCase{"--batch jobs.lst --output x",
                  "varnolith-cli: -o names the program of one drawing; --batch lists give their "
                  "own names\nRun with --help for more.\n"},
        UsageCase{"--plot p.svg a.dxf b.dxf",
                  "varnolith-cli: --plot draws the program of one drawing\n"
                  "Run with --help for more.\n"},
        UsageCase{"a.dxf --plot-program nc/a p.svg",
                  "varnolith-cli: --plot-program draws a program already written: no drawings, "
                  "--batch or --watch with it\nRun with --help for more.\n"},
        UsageCase{"a.dxf --batch jobs.lst",
                  "varnolith-cli: give one or more drawings, --batch LISTFILE or --watch\n"
                  "Run with --help for more.\n"},
        UsageCase{"--watch a.dxf",
                  "varnolith-cli: give one or more drawings, --batch LISTFILE or --watch\n"
                  "Run with --help for more.\n"},
        UsageCase{"--watch -o x",
                  "varnolith-cli: -o names the program of one drawing; --watch names each by its "
                  "drawing\nRun with --help for more.\n"},
        UsageCase{"a.dxf --tool-diameter 3=1e30",
                  "varnolith-cli: --tool-diameter 3=1e30: not a diameter above 0 and at most 200 "
                  "mm\n"},
        UsageCase{
            "a.dxf --tool-diameter 3=0",
            "varnolith-cli: --tool-diameter 3=0: not a diameter above 0 and at most 200 mm\n"},
        UsageCase{"a.dxf --tool-diameter 3=ten",
                  "varnolith-cli: --tool-diameter 3=ten: not a diameter above 0 and at most 200 "
                  "mm\n"},
        UsageCase{"a.dxf --tool-diameter 3x=6",
                  "varnolith-cli: --tool-diameter wants T=D with T from 1 to 8: 3x=6\n"}));

TEST_F(Cli, HelpDocumentsEveryOptionAndSoDoesTheManPage) {
  const CliResult result = RunCli("--help", dir_);
  EXPECT_EQ(result.status, 0);
  std::string manPage = Slurp(VARNOLITH_MAN_PAGE);
  for (std::size_t at; (at = manPage.find("\\-")) != std::string::npos;) manPage.erase(at, 1);
  for (const char* option :
       {"--config", "--source", "--dest", "--tool-diameter", "--append-parts-list", "--batch",
        "-o,--output", "--strict", "--plot", "--plot-program", "--check", "--version", "--watch"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
    EXPECT_NE(manPage.find(std::string_view(option).substr(std::string_view(option).find("--"))),
              std::string::npos)
        << option;
  }
}

TEST_F(Cli, VersionNamesTheProgram) {
  const CliResult result = RunCli("--version", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "varnolith-cli " VARNOLITH_VERSION "\n");
  EXPECT_EQ(result.err, "");
}

// Options before, between and after the drawings give one and the same run.
class CliOptionOrder : public Cli, public ::testing::WithParamInterface<std::string_view> {};
TEST_P(CliOptionOrder, GivesTheSameRun) {
  WriteText(dir_ / "panel.dxf", kRoutedPanel);
  fs::create_directories(dir_ / "nc");
  const CliResult result = RunCli(std::string(GetParam()), dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "panel\nCONVERSION COMPLETED.  5 Lines\n");
  EXPECT_EQ(result.err, NoSettings());
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), kRoutedProgramOffset);
}
INSTANTIATE_TEST_SUITE_P(Orders, CliOptionOrder,
                         ::testing::Values("--tool-diameter 3=10 --dest nc panel.dxf",
                                           "panel.dxf --tool-diameter 3=10 --dest nc",
                                           "--dest nc panel.dxf --tool-diameter 3=10",
                                           "--tool-diameter=3=10 --dest=nc -- panel.dxf",
                                           "--tool-diameter 1=6 panel.dxf --tool-diameter 3=10 "
                                           "--dest nc"));

TEST_F(Cli, EveryDrawingOfAGlobIsOneBatch) {
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) WriteText(dir_ / name, kSquarePanel);
  WriteText(dir_ / "AL.PNX", "old\r\n");
  fs::create_directories(dir_ / "nc");
  const CliResult result = RunCli("--dest nc *.dxf", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "a\nCONVERSION COMPLETED.  3 Lines\nb\nCONVERSION COMPLETED.  3 Lines\n"
            "c\nCONVERSION COMPLETED.  3 Lines\n");
  for (const char* program : {"nc/a", "nc/b", "nc/c"}) {
    EXPECT_EQ(Slurp(dir_ / program), "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n");
  }
  EXPECT_EQ(Slurp(dir_ / "AL.PNX"),
            "a.dxf,1,MAT,600,400\r\nb.dxf,1,MAT,600,400\r\nc.dxf,1,MAT,600,400\r\n");
}

TEST_F(Cli, OutputNamesTheProgramOrItsDirectory) {
  WriteText(dir_ / "panel.dxf", kSquarePanel);
  fs::create_directories(dir_ / "nc");
  CliResult result = RunCli("-o nc/SIDE7 panel.dxf", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "SIDE7\nCONVERSION COMPLETED.  3 Lines\n");
  EXPECT_TRUE(fs::exists(dir_ / "nc/SIDE7"));

  result = RunCli("panel.dxf --output nc/", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "panel.dxf\nCONVERSION COMPLETED.  3 Lines\n");
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), "G71 X600 Y400\r\nG150(VARNOLITH DXF IMPORT)\r\nM2\r\n");
}

TEST_F(Cli, StrictFailsAJobWithWarningsAndStillWritesItsProgram) {
  WriteText(dir_ / "panel.dxf", kRoutedPanel);
  fs::create_directories(dir_ / "nc");
  CliResult result = RunCli("--dest nc panel.dxf", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "panel\nTool 3 has no diameter: routes written without offset\n"
            "CONVERSION COMPLETED.  5 Lines\n");

  result = RunCli("--strict --dest nc panel.dxf", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "panel\nTool 3 has no diameter: routes written without offset\n"
            "CONVERSION COMPLETED.  5 Lines\nFAILED ON WARNINGS (strict)\n"
            "*** The Following files failed to process: ***\npanel.dxf\n");
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), kRoutedProgramUnoffset);

  result = RunCli("--strict --dest nc panel.dxf --tool-diameter 3=10", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), kRoutedProgramOffset);
}

TEST_F(Cli, ADirectoryGivenAsDrawingOrListIsNamedAsOne) {
  fs::create_directories(dir_ / "subdir");
  CliResult result = RunCli("subdir", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "subdir.DXF  NOT FOUND\n*** The Following files failed to process: ***\nsubdir.DXF\n");
  EXPECT_EQ(result.err, NoSettings() + "varnolith-cli: subdir: Is a directory\n");

  fs::create_directories(dir_ / "drawing.dxf");
  result = RunCli("drawing.dxf", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, NoSettings() + "varnolith-cli: drawing.dxf: Is a directory\n");

  result = RunCli("--batch subdir", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            NoSettings() + "varnolith-cli: cannot read the job list subdir: Is a directory\n");
}

// Drawing texts reach the terminal with their control characters as blanks.
TEST_F(Cli, ControlCharactersInDrawingTextsPrintAsBlanks) {
  std::string dxf(kSquarePanel);
  dxf.insert(
      dxf.find("0\r\nENDSEC"),
      "0\r\nTEXT\r\n8\r\nNOTES\r\n10\r\n0\r\n20\r\n0\r\n1\r\nVARNOLITH INSTRUCTIONS\r\n"
      "0\r\nTEXT\r\n8\r\nNOTES\r\n10\r\n0\r\n20\r\n0\r\n1\r\nDESCR=ROOM\x1b[2J\x1b]0;x\a 7\r\n");
  WriteText(dir_ / "panel.dxf", dxf);
  fs::create_directories(dir_ / "nc");
  const CliResult result = RunCli("--dest nc panel.dxf", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "panel\nROOM [2J ]0;x  7\nCONVERSION COMPLETED.  3 Lines\n");
}

// A settings file given with --config that cannot be used: the run stops
// with a report row naming it and the fault, before any drawing is read.
struct ConfigCase {
  std::string_view name;
  std::function<void(const fs::path&)> make;
  std::string_view fault;
};
class CliConfig : public Cli, public ::testing::WithParamInterface<ConfigCase> {};
TEST_P(CliConfig, IsRefusedByNameAndFault) {
  WriteText(dir_ / "panel.dxf", kSquarePanel);
  const fs::path config = dir_ / "settings.ini";
  GetParam().make(config);
  const CliResult result = RunCli("--config settings.ini panel.dxf", dir_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "Settings file settings.ini: " + std::string(GetParam().fault) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(dir_ / "panel"));
}
INSTANTIATE_TEST_SUITE_P(
    Files, CliConfig,
    ::testing::Values(ConfigCase{"Directory", [](const fs::path& p) { fs::create_directory(p); },
                                 "Is a directory"},
                      ConfigCase{"FifoWithoutWriter",
                                 [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                                 "not a regular file"},
                      ConfigCase{"LinkToEndlessDevice",
                                 [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
                                 "not a regular file"},
                      ConfigCase{"Empty", [](const fs::path& p) { WriteText(p, ""); },
                                 "no [Configuration] section"},
                      ConfigCase{"Garbage",
                                 [](const fs::path& p) {
                                   WriteText(p,
                                             "[Configuration]\r\n\x7f"
                                             "ELF\x01\r\n");
                                 },
                                 "line 2 is not a setting:  ELF "},
                      ConfigCase{
                          "ValuesOutOfRange",
                          [](const fs::path& p) {
                            WriteText(p,
                                      "[Configuration]\r\nMetric=Metric\r\nLeadLength=1e30\r\n"
                                      "PrecisionMetric=99\r\n");
                          },
                          "LeadLength=1e30: not a length from 0 to 10000 mm\n"
                          "Settings file settings.ini: PrecisionMetric=99: not a whole number of "
                          "decimals from 0 to 6"}),
    [](const ::testing::TestParamInfo<ConfigCase>& test) { return std::string(test.param.name); });

TEST_F(Cli, SettingsFileInTheProgramDirectoryIsNamedOnStderrOrRefused) {
  WriteText(dir_ / "panel.dxf", kSquarePanel);
  WriteText(dir_ / "qvt.ini", "[ConFiguration]\r\nDestinationPath=nc/\r\n");
  fs::create_directories(dir_ / "nc");
  CliResult result = RunCli("panel.dxf", dir_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "varnolith-cli: settings from " + dir_.string() + "/qvt.ini\n");
  EXPECT_TRUE(fs::exists(dir_ / "nc/panel"));

  WriteText(dir_ / "qvt.ini", "[ConFiguration]\r\nOffsetX=-1e30\r\n");
  result = RunCli("panel.dxf", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Settings file " + dir_.string() +
                            "/qvt.ini: OffsetX=-1e30: not an offset within 393.7 in\n");
}

TEST_F(Cli, BatchListRunsEveryLineAndAnswersWithProcList) {
  WriteText(dir_ / "dxf/PART1.DXF", kSquarePanel);
  WriteText(dir_ / "other/part2.dxf", kSquarePanel);
  fs::create_directories(dir_ / "nc");
  WriteText(dir_ / "jobs.lst", "\"part1\"\r\n\r\n  missing  \r\n" +
                                   (dir_ / "other/part2.dxf").string() + "    out2\r\n");
  const CliResult result = RunCli("--source dxf --dest nc --batch jobs.lst", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Slurp(dir_ / "dxf/PROC.LST"), "nc/PART1\r\nnc/MISSING\r\nnc/OUT2\r\n");
  EXPECT_TRUE(fs::exists(dir_ / "nc/PART1"));
  EXPECT_TRUE(fs::exists(dir_ / "nc/OUT2"));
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
  fs::create_directories(dir_ / "nc");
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
  EXPECT_EQ(result.err,
            NoSettings() + "varnolith-cli: destination nowhere/: No such file or directory\n");
}

// Waits for a state a running program brings about; false when it never
// comes, so that a broken program fails the test instead of hanging it.
bool Eventually(const std::function<bool()>& reached) {
  for (int poll = 0; poll < 1200; ++poll) {
    if (reached()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return reached();
}

// --watch started in `dir` with dxf/ as source and nc/ as destination; its
// stdout and stderr go to files there.
pid_t StartWatching(const fs::path& dir) {
  const std::string programDir = "VARNOLITH_PROGRAM_DIR=" + dir.string();
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(dir.c_str()) == 0) {
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    char* const env[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>(programDir.c_str()),
                         nullptr};
    execle(VARNOLITH_CLI_PATH, "varnolith-cli", "--source", "dxf", "--dest", "nc", "--watch",
           static_cast<char*>(nullptr), env);
  }
  _exit(127);
}

class CliWatch : public Cli, public ::testing::WithParamInterface<int> {};

TEST_P(CliWatch, ConvertsEachDroppedFileAndEndsCleanlyOnASignal) {
  WriteText(dir_ / "QVT.INI", "[Configuration]\r\nAutoStartTemp=True\r\n");
  WriteText(dir_ / "dxf/Temp.DXF", kSquarePanel);  // left from before the start
  fs::create_directories(dir_ / "nc");
  const pid_t watcher = StartWatching(dir_);
  ASSERT_GT(watcher, 0);
  EXPECT_TRUE(Eventually([&] { return !fs::exists(dir_ / "dxf/Temp.DXF"); }));
  EXPECT_FALSE(fs::exists(dir_ / "nc/Temp"));
  WriteText(dir_ / "dxf/TEMP.DXF", kRoutedPanel);
  EXPECT_TRUE(Eventually([&] { return !fs::exists(dir_ / "dxf/TEMP.DXF"); }));
  // The row is printed as soon as the job ends, not when the program does.
  EXPECT_TRUE(Eventually([&] { return Slurp(dir_ / "stdout.txt").ends_with(" Lines\n"); }));
  kill(watcher, GetParam());
  int status = 0;
  ASSERT_EQ(waitpid(watcher, &status, 0), watcher);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp(dir_ / "nc/Temp"), kRoutedProgramUnoffset);
  EXPECT_EQ(Slurp(dir_ / "stdout.txt"),
            "Temp\nTool 3 has no diameter: routes written without offset\n"
            "CONVERSION COMPLETED.  5 Lines\n");
  const std::string err = Slurp(dir_ / "stderr.txt");
  EXPECT_NE(err.find("varnolith-cli: watching dxf/ for Temp.DXF\n"), std::string::npos) << err;
  EXPECT_TRUE(err.ends_with(GetParam() == SIGINT ? "stopped by SIGINT\n" : "stopped by SIGTERM\n"))
      << err;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliWatch, ::testing::Values(SIGINT, SIGTERM));

// What --watch needs besides the options: the automatic start on in the
// settings and a source directory.
struct WatchRefusal {
  std::string_view settings;
  std::string_view err;
};
class CliWatchRefused : public Cli, public ::testing::WithParamInterface<WatchRefusal> {};
TEST_P(CliWatchRefused, WithStatusTwo) {
  WriteText(dir_ / "QVT.INI", GetParam().settings);
  const CliResult result = RunCli("--watch --source dxf", dir_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.ends_with(GetParam().err)) << result.err;
}
INSTANTIATE_TEST_SUITE_P(
    Settings, CliWatchRefused,
    ::testing::Values(
        WatchRefusal{"[Configuration]\r\nAutoStartTemp=False\r\n",
                     "varnolith-cli: --watch: the automatic start is off in the settings "
                     "(AutoStartTemp, AutoStartBatch)\n"},
        WatchRefusal{"[Configuration]\r\nAutoStartBatch=True\r\n",
                     "varnolith-cli: --watch: no source directory dxf/ (give --source or "
                     "DXFPath)\n"}));

// The picture of a conversion is the picture of the program it wrote,
// checked against its drawing; without the drawing, of the program alone.
TEST_F(Cli, PlotDrawsTheProgramJustWrittenAndPlotProgramAnyOther) {
  WriteText(dir_ / "panel.dxf", kRoutedPanel);
  fs::create_directories(dir_ / "nc");
  CliResult result = RunCli("panel.dxf --dest nc --tool-diameter 3=10 --plot panel.svg", dir_);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(Slurp(dir_ / "nc/panel"), kRoutedProgramOffset);
  const std::string plotted = Slurp(dir_ / "panel.svg");
  EXPECT_TRUE(plotted.starts_with("<?xml")) << plotted;
  EXPECT_NE(plotted.find("stroke-width=\"10\" d=\"M100,-205 L500,-205\""), std::string::npos)
      << plotted;

  result = RunCli("--tool-diameter 3=10 --check nc/panel panel.dxf --plot again.svg", dir_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Slurp(dir_ / "again.svg"), plotted);

  // The route as drawn, thin grey under the cut, only where the drawing is known.
  const std::string drawnRoute = "<path d=\"M100,-200 L500,-200\"/>";
  EXPECT_NE(plotted.find(drawnRoute), std::string::npos) << plotted;
  result = RunCli("--tool-diameter 3=10 --plot-program nc/panel alone.svg", dir_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Slurp(dir_ / "alone.svg").find(drawnRoute), std::string::npos);
}

// A program long enough to be cut into portions is drawn from all of them,
// read as one.
TEST_F(Cli, PlotDrawsEveryPortionOfASplitProgram) {
  std::string dxf =
      "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
      "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n0\r\n20\r\n0\r\n11\r\n600\r\n21\r\n0\r\n"
      "0\r\nLINE\r\n8\r\nBORDER\r\n10\r\n600\r\n20\r\n0\r\n11\r\n600\r\n21\r\n400\r\n";
  // 13 columns of 40 short lines, far enough apart to stay 520 routes.
  for (int route = 0; route < 520; ++route) {
    const std::string x = std::to_string(20 + 40 * (route / 40));
    const std::string x2 = std::to_string(40 + 40 * (route / 40));
    const std::string y = std::to_string(10 + 9 * (route % 40));
    dxf += "0\r\nLINE\r\n8\r\nROUTE1F3000T3D18\r\n10\r\n" + x + "\r\n20\r\n" + y + "\r\n11\r\n" +
           x2 + "\r\n21\r\n" + y + "\r\n";
  }
  WriteText(dir_ / "panel.dxf", dxf + "0\r\nENDSEC\r\n0\r\nEOF\r\n");
  fs::create_directories(dir_ / "nc");
  CliResult result = RunCli("panel.dxf --dest nc --plot panel.svg", dir_);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  ASSERT_TRUE(fs::exists(dir_ / "nc/panel2"));
  ASSERT_FALSE(fs::exists(dir_ / "nc/panel3"));
  WriteText(dir_ / "joined", Slurp(dir_ / "nc/panel1") + Slurp(dir_ / "nc/panel2"));
  result = RunCli("--check joined panel.dxf --plot joined.svg", dir_);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string plotted = Slurp(dir_ / "panel.svg");
  EXPECT_EQ(plotted, Slurp(dir_ / "joined.svg"));
  EXPECT_NE(plotted.find(">520</text>"), std::string::npos);
}

TEST_F(Cli, PlotProgramNamesTheLineItCannotRead) {
  WriteText(dir_ / "bad", "G71 X600 Y400\r\nG150(A)\r\nG88 T3 X1 Y1\r\nG1 X2 Y=3\r\nM2\r\n");
  const CliResult result = RunCli("--plot-program bad bad.svg", dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, NoSettings() + "varnolith-cli: bad: line 4: Y has no number: G1 X2 Y=3\n");
  EXPECT_FALSE(fs::exists(dir_ / "bad.svg"));
}

// --check prints a line for each route that cuts into the part, with
// status 1; none and status 0 for a program that stays off it.
TEST_F(Cli, CheckPrintsEachGougeOfAProgramAgainstItsDrawing) {
  WriteText(dir_ / "panel.dxf", kRoutedPanel);
  WriteText(dir_ / "sound", kRoutedProgramOffset);
  // The route cut 2 mm too far to the right: into the part.
  WriteText(dir_ / "gouging",
            "G71 X600 Y400\r\nG150(A)\r\nG88 T3 X100.00 Y203.00\r\nG1 X500.00 Y203.00\r\nM2\r\n");
  CliResult result = RunCli("--tool-diameter 3=10 --check sound panel.dxf", dir_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  result = RunCli("--tool-diameter 3=10 --check gouging panel.dxf", dir_);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out, "Route 1 cuts 2.00 mm into the part at X100.00 Y203.00\n");
  EXPECT_EQ(result.err, NoSettings());
}

struct CheckRefusal {
  std::string_view args;
  int status;
  std::string_view err;  // after the settings line
};
class CliCheckRefusal : public Cli, public ::testing::WithParamInterface<CheckRefusal> {};
TEST_P(CliCheckRefusal, NamesWhatCannotBeChecked) {
  WriteText(dir_ / "panel.dxf", kRoutedPanel);
  WriteText(dir_ / "bad", "G71 X600 Y400\r\nG150(A)\r\nG88 T3 X1 Y1\r\nG1 X2 Y=3\r\nM2\r\n");
  WriteText(dir_ / "two",
            std::string(kRoutedProgramOffset.substr(0, kRoutedProgramOffset.size() - 4)) +
                "G88 T3 X1 Y1\r\nG1 X2 Y2\r\nM2\r\n");
  const CliResult result = RunCli(std::string(GetParam().args), dir_);
  EXPECT_EQ(result.status, GetParam().status);
  const std::string err = GetParam().status == 2 ? std::string(GetParam().err)
                                                 : NoSettings() + std::string(GetParam().err);
  EXPECT_EQ(result.err, err);
}
INSTANTIATE_TEST_SUITE_P(
    Options, CliCheckRefusal,
    ::testing::Values(
        CheckRefusal{"--check bad panel.dxf", 1,
                     "varnolith-cli: bad: line 4: Y has no number: G1 X2 Y=3\n"},
        CheckRefusal{"--check two panel.dxf", 1,
                     "varnolith-cli: two against panel.dxf: the program has 2 routes, its "
                     "drawing 1\n"},
        CheckRefusal{"--check missing panel.dxf", 1,
                     "varnolith-cli: cannot read the program missing: No such file or directory\n"},
        CheckRefusal{"--check bad", 2,
                     "--check: At least 2 required but received 1\nRun with --help for more "
                     "information.\n"},
        CheckRefusal{"a.dxf --check bad panel.dxf", 2,
                     "varnolith-cli: --check checks a program already written: no drawings, "
                     "--batch, --watch or --plot-program with it\nRun with --help for more.\n"}));

}  // namespace
}  // namespace varnolith
