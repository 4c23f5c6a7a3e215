#include "core/output/graphics_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/job/after_job.h"
#include "support/conversion_harness.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

// The window as the editor's wait sees it.
class RecordingWindow : public JobWindow {
 public:
  void ShowPaused(bool) override {}
  void WaitForEvents() override {}
  void ShowMainWindow(bool shown) override { log.emplace_back(shown ? "shown" : "hidden"); }
  std::vector<std::string> log;
};

// A program directory inside the vendor's tree, with stand-ins for the
// vendor's programs: shell scripts that note how they were started, what
// TPA.INI then held, and last of all that they ended. A stand-in `wine`
// runs them as Windows programs would be run.
class GraphicsEditor : public ::testing::Test {
 protected:
  GraphicsEditor() : job(host) {
    host.settings = TestSettings();
    host.settings.GRDly = ".5";
    host.settings.GCodePath = dir.OutDir();
    job.LastProgramName = "shelf";
    job.LastDescription = "SHELF 600";
    Script("bin/wine", "exec \"$@\"\n");
    system.SearchPath = dir.Dir() + "bin";
    system.PressEnter = [this] { ++enterPresses; };
  }

  // The converter installed in `programDir` of the test directory.
  void InstallIn(const std::string& programDir) {
    host.settings.ProgramDirectory = dir.Dir() + programDir + "/";
    fs::create_directories(dir.Path() / programDir);
  }
  std::string ProgramFile(std::string_view name) const {
    return host.settings.ProgramDirectory + std::string(name);
  }

  void Script(const std::string& relative, const std::string& body) const {
    dir.Write(relative, "#!/bin/sh\n" + body);
    ::chmod((dir.Path() / relative).c_str(), 0755);
  }
  // A vendor program that notes its start and its end in the test directory.
  void StandIn(const std::string& relative, std::string_view tpaIni = "TPA.INI") const {
    const std::string log = dir.Dir() + "started";
    const std::string tpa = host.settings.ProgramDirectory + std::string(tpaIni);
    Script(relative, "printf '%s\\n' \"$0\" \"$@\" > '" + log + "'\n" + "cat '" + tpa + "' > '" +
                         dir.Dir() + "tpa-seen' 2>/dev/null\n" + "echo ended > '" + dir.Dir() +
                         "ended'\n");
  }

  // Starts the editor and waits for it as a batch does.
  ProcessId HandOff() {
    const ProcessId editor = StartGraphicsEditor(job, dir.OutDir(), system);
    WaitForEditor(job, window, editor);
    return editor;
  }

  ConversionDirectory dir;
  RecordingHost host;
  JobContext job;
  RecordingWindow window;
  EditorSystem system;
  int enterPresses = 0;
};

TEST_F(GraphicsEditor, Winner90WritesTpaIniKeysInOrderThenStartsTheEditorAndWaitsForIt) {
  InstallIn("Cad/Winner90_2/Varnolith");
  dir.Write("Cad/Winner90_2/Varnolith/tpa.ini",
            "; editor settings\r\n[Edigraf-Exec]\r\nExec=1\r\nTool=7\r\n[View]\r\nZoom=2\r\n");
  StandIn("Cad/Winner90_2/Varnolith/Edigraf.exe", "tpa.ini");

  EXPECT_NE(HandOff(), 0);

  // Keys already there keep their places, new ones follow in the order
  // written, other sections and comments stay.
  const std::string tpa =
      "; editor settings\r\n\r\n\r\n[Edigraf-Exec]\r\nExec=2\r\nTool=7\r\nFileIn=shelf\r\n"
      "FileOut=shelf\r\nOutCom=\"SHELF 600\"\r\n\r\n\r\n[View]\r\nZoom=2\r\n";
  EXPECT_EQ(dir.Read("Cad/Winner90_2/Varnolith/tpa.ini"), tpa);
  EXPECT_EQ(dir.Read("tpa-seen"), tpa);  // written before the editor started
  EXPECT_EQ(dir.Read("started"), ProgramFile("Edigraf.exe") + "\n");
  EXPECT_EQ(dir.Read("ended"), "ended\n");  // waited for
  EXPECT_EQ(window.log, (std::vector<std::string>{"hidden", "shown"}));
  EXPECT_TRUE(host.messages.empty());

  // The first start waits twice the graphic delay more before the key;
  // later ones only the delay after the start.
  EXPECT_EQ(host.sleeps, (std::vector<float>{0.1f, 0.5f, 1.0f}));
  EXPECT_EQ(enterPresses, 1);
  host.sleeps.clear();
  EXPECT_NE(HandOff(), 0);
  EXPECT_EQ(host.sleeps, (std::vector<float>{0.1f, 0.5f}));
  EXPECT_EQ(enterPresses, 2);
  EXPECT_EQ(dir.Read("Cad/Winner90_2/Varnolith/tpa.ini"), tpa);  // no growth from writing again
}

TEST_F(GraphicsEditor, GenesisNamesTheDestinationWithoutItsFinalSeparator) {
  InstallIn("genesis");
  StandIn("genesis/EDIGRAF.EXE");
  dir.Write("genesis/TPA.INI", "");

  EXPECT_NE(HandOff(), 0);

  std::string destination = dir.OutDir();
  destination.pop_back();
  EXPECT_EQ(dir.Read("genesis/TPA.INI"),
            "[edigraf-exec]\r\nFileIn=shelf\r\nFileOut=shelf\r\nExec=2\r\nOutCom=\"SHELF 600\"\r\n"
            "\r\n\r\n[TPA]\r\nDirProd=" +
                destination + "\r\n");
  EXPECT_EQ(dir.Read("ended"), "ended\n");
}

TEST_F(GraphicsEditor, ADescriptionStaysOnItsOwnLine) {
  InstallIn("winner90");
  StandIn("winner90/Edigraf.exe");
  job.LastDescription = "DOOR\r\nExec=9\t";

  EXPECT_NE(HandOff(), 0);

  EXPECT_EQ(dir.Read("winner90/TPA.INI"),
            "[edigraf-exec]\r\nFileIn=shelf\r\nFileOut=shelf\r\nExec=2\r\n"
            "OutCom=\"DOOR  Exec=9 \"\r\n");
}

// CNC90 runs its set-up batch, through the program information file when
// there is one; it takes precedence over GENESIS in the same name.
struct SetCncCase {
  const char* programDir;
  std::vector<std::string> files;
  std::vector<std::string> arguments;  // after the program's own path
  const char* program;
};

class SetCnc : public GraphicsEditor, public ::testing::WithParamInterface<SetCncCase> {};

TEST_P(SetCnc, RunsTheSetUpBatchWithItsArguments) {
  const SetCncCase& c = GetParam();
  InstallIn(c.programDir);
  for (const std::string& file : c.files) StandIn(std::string(c.programDir) + "/" + file);

  EXPECT_NE(HandOff(), 0);

  std::string expected = ProgramFile(c.program) + "\n";
  for (const std::string& argument : c.arguments) expected += argument + "\n";
  EXPECT_EQ(dir.Read("started"), expected);
  EXPECT_EQ(dir.Read("ended"), "ended\n");
  EXPECT_FALSE(dir.Exists(std::string(c.programDir) + "/TPA.INI"));
  EXPECT_EQ(host.sleeps, (std::vector<float>{0.5f}));
  EXPECT_EQ(enterPresses, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetCnc,
    ::testing::Values(SetCncCase{"cnc90", {"SETCNC.BAT"}, {"S", "N"}, "SETCNC.BAT"},
                      SetCncCase{"Cnc90-Genesis",
                                 {"setcnc.bat", "SetCnc.Pif"},
                                 {"/e:1024", "/c", "setcnc.bat", "S", "N"},
                                 "SetCnc.Pif"}));

TEST_F(GraphicsEditor, OrdinaryInstallationStartsNothingAndKeepsTheWindowShown) {
  InstallIn("Varnolith");
  StandIn("Varnolith/Edigraf.exe");

  EXPECT_EQ(HandOff(), 0);

  EXPECT_FALSE(dir.Exists("started"));
  EXPECT_FALSE(dir.Exists("Varnolith/TPA.INI"));
  EXPECT_TRUE(window.log.empty());
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(enterPresses, 0);
}

TEST_F(GraphicsEditor, WithoutWineAWindowsProgramIsNotLoaded) {
  InstallIn("winner90");
  StandIn("winner90/Edigraf.exe");
  system.SearchPath = dir.Dir() + "nothing";

  EXPECT_EQ(HandOff(), 0);

  EXPECT_EQ(host.messages,
            (std::vector<std::string>{ProgramFile("Edigraf.exe") +
                                      " Not Loaded\nwine, which runs Windows programs, was not "
                                      "found on PATH"}));
  EXPECT_FALSE(dir.Exists("started"));
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(enterPresses, 0);  // the key would land on our own window
  EXPECT_FALSE(job.EditorStartedOnce);
}

// A failure of the system inside the hand-off shows its error number; an
// editor that was started is still waited for.
TEST_F(GraphicsEditor, ARunTimeFailureShowsItsExceptionCode) {
  InstallIn("winner90");
  StandIn("winner90/Edigraf.exe");
  system.PressEnter = [] { throw std::system_error(EIO, std::generic_category()); };

  EXPECT_NE(HandOff(), 0);

  EXPECT_EQ(host.messages, (std::vector<std::string>{"Exception Code  5"}));
  EXPECT_EQ(dir.Read("ended"), "ended\n");
  EXPECT_EQ(window.log, (std::vector<std::string>{"hidden", "shown"}));
}

// A TPA.INI that cannot be written is named in a box, kept as it was, and
// the editor is not started on the keys of an earlier program.
struct UnwritableCase {
  const char* name;
  const char* content;  // nullptr: TPA.INI is a directory
  const char* problem;
};

class UnwritableTpaIni : public GraphicsEditor,
                         public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTpaIni, IsNamedAndKeptAndNothingIsStarted) {
  const UnwritableCase& c = GetParam();
  InstallIn("winner90");
  StandIn("winner90/Edigraf.exe");
  if (c.content == nullptr) {
    fs::create_directories(dir.Path() / "winner90/TPA.INI");
  } else {
    dir.Write("winner90/TPA.INI", c.content);
  }

  EXPECT_EQ(HandOff(), 0);

  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"Unable to write " + ProgramFile("TPA.INI") + ": " +
                                      c.problem + "\nThe graphics editor was not started."}));
  if (c.content != nullptr) {
    EXPECT_EQ(dir.Read("winner90/TPA.INI"), c.content);
  }
  EXPECT_FALSE(dir.Exists("started"));
  EXPECT_TRUE(window.log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTpaIni,
    ::testing::Values(UnwritableCase{"Directory", nullptr, "Is a directory"},
                      UnwritableCase{"NotSettings", "[edigraf-exec]\nFileIn=a\n\x01\x02 binary\n",
                                     "line 3 is not a setting: \x01\x02 binary"}),
    [](const auto& param) { return std::string(param.param.name); });

// The program just written, with the description its header carries (a
// drawing without one gets the converter's own).
TEST_F(GraphicsEditor, ShowsTheProgramAConversionWroteLast) {
  InstallIn("winner90");
  StandIn("winner90/Edigraf.exe");
  fs::copy_file(fs::path(VARNOLITH_EXAMPLES_DIR) / "shelf.dxf", dir.Path() / "panel.dxf");
  RunConversionJob(job, dir.Dir() + "panel.dxf", "");
  ASSERT_FALSE(job.JobAborted);

  EXPECT_NE(HandOff(), 0);

  EXPECT_TRUE(dir.Exists("out/panel"));
  EXPECT_EQ(dir.Read("winner90/TPA.INI"),
            "[edigraf-exec]\r\nFileIn=panel\r\nFileOut=panel\r\nExec=2\r\n"
            "OutCom=\"VARNOLITH DXF IMPORT\"\r\n");
}

}  // namespace
}  // namespace varnolith
