#include "core/job/automatic_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/text_utils.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

std::string Panel() { return DrawingBuilder().Rectangle("BORDER", 0, 0, 600, 400).Dxf(); }

// The main window as the automatic start sees it: a log of what it showed.
class FakeWindow : public AutoStartWindow {
 public:
  bool Attended() const override { return attended; }
  void EnablePreview(bool enabled) override {
    log.emplace_back(enabled ? "preview" : "no preview");
  }
  void EnableFileListRefresh(bool) override {}
  void BringToFront() override { log.emplace_back("front"); }
  void RestoreFront() override { log.emplace_back("restore"); }
  void SendToBack() override { log.emplace_back("back"); }
  void EndProgram() override { log.emplace_back("end"); }
  void ShowPaused(bool paused) override { log.emplace_back(paused ? "continue" : "start"); }
  void WaitForEvents() override { onWait(); }
  void ShowMainWindow(bool) override {}

  bool attended = false;
  std::vector<std::string> log;
  std::function<void()> onWait;
};

class AutomaticStartRun : public ::testing::Test {
 protected:
  AutomaticStartRun() {
    host_.settings = TestSettings();
    host_.settings.DXFPath = dir_.Dir();
    host_.settings.GCodePath = dir_.OutDir();
  }

  // The controller for `arguments`, past its start-up ticks.
  AutomaticStart& Started(const std::vector<std::string>& arguments = {}) {
    start_.emplace(job_, window_, arguments);
    for (int tick = 0; tick < 3; ++tick) start_->Tick();
    return *start_;
  }

  ConversionDirectory dir_;
  RecordingHost host_;
  JobContext job_{host_};
  FakeWindow window_;
  std::optional<AutomaticStart> start_;
};

// Drop files from before the start are deleted on the second tick, and
// kept with /S, in any case.
struct StaleCase {
  std::vector<std::string> arguments;
  bool kept;
};

class StaleDropFiles : public AutomaticStartRun, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleDropFiles, AreDeletedOnTheSecondTickUnlessKept) {
  host_.settings.AS1 = true;
  dir_.Write("temp.dxf", Panel());
  dir_.Write("Batch.Lst", "part1\r\n");
  AutomaticStart start(job_, window_, GetParam().arguments);
  start.Tick();
  EXPECT_TRUE(dir_.Exists("temp.dxf"));
  start.Tick();
  start.Tick();
  EXPECT_EQ(dir_.Exists("temp.dxf"), GetParam().kept);
  EXPECT_EQ(dir_.Exists("Batch.Lst"), GetParam().kept);
  EXPECT_TRUE(dir_.Names("out").empty());
  EXPECT_TRUE(host_.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, StaleDropFiles,
                         ::testing::Values(StaleCase{{}, false}, StaleCase{{"/S"}, true},
                                           StaleCase{{"/s"}, true},
                                           // A path that starts like a switch is none.
                                           StaleCase{{"/SRV"}, false}));

TEST_F(AutomaticStartRun, TempDrawingIsConvertedOnceItsSizeStandsThenDeleted) {
  host_.settings.AS1 = true;
  AutomaticStart& start = Started();
  host_.rows = {"earlier row"};
  const std::string panel = Panel();
  dir_.Write("TEMP.DXF", "");
  start.Tick();
  start.Tick();
  EXPECT_TRUE(dir_.Exists("TEMP.DXF"));  // empty: left alone
  dir_.Write("TEMP.DXF", panel.substr(0, panel.size() / 2));
  start.Tick();
  dir_.Write("TEMP.DXF", panel);  // still being written
  start.Tick();
  EXPECT_TRUE(dir_.Exists("TEMP.DXF"));
  EXPECT_TRUE(dir_.Names("out").empty());
  // A tick that comes while the job runs does nothing.
  host_.onEvents = [&] { start.Tick(); };
  start.Tick();
  EXPECT_FALSE(dir_.Exists("TEMP.DXF"));
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"Temp"});
  EXPECT_TRUE(dir_.Read("out/Temp").starts_with("G71 X600 Y400")) << dir_.Read("out/Temp");
  ASSERT_EQ(host_.rows.size(), 1u);
  EXPECT_TRUE(host_.rows[0].starts_with("Temp\r")) << host_.rows[0];
  EXPECT_FALSE(start.Ended());
}

TEST_F(AutomaticStartRun, TempDrawingThatVanishesMidTickIsNotFoundAndNothingBreaks) {
  host_.settings.AS1 = true;
  AutomaticStart& start = Started();
  dir_.Write("Temp.DXF", Panel());
  start.Tick();
  host_.onEvents = [&] { std::filesystem::remove(dir_.Path() / "Temp.DXF"); };
  start.Tick();
  ASSERT_EQ(host_.rows.size(), 1u);
  EXPECT_EQ(host_.rows[0], dir_.Dir() + "Temp.DXF  NOT FOUND");
  EXPECT_TRUE(dir_.Names("out").empty());
  start.Tick();
  EXPECT_EQ(host_.rows.size(), 1u);
}

// Which settings and switches let a BATCH.LST run, and whether the
// program ends after it.
struct BatchCase {
  const char* name;
  bool AS1, AS2;
  std::vector<std::string> arguments;
  bool runs, ends;
};

class BatchListDrop : public AutomaticStartRun, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchListDrop, RunsEachLineAndAnswersWithProcList) {
  const BatchCase& c = GetParam();
  host_.settings.AS1 = c.AS1;
  host_.settings.AS2 = c.AS2;
  dir_.Write("PART1.DXF", Panel());
  dir_.Write("other/part2.dxf", Panel());
  AutomaticStart& start = Started(c.arguments);
  dir_.Write("BATCH.LST", "part1\r\n" + dir_.Dir() + "other/PART2.DXF OUT2\r\n");
  start.Tick();
  EXPECT_EQ(start.Ended(), c.ends);
  if (!c.runs) {
    EXPECT_TRUE(dir_.Exists("BATCH.LST"));
    EXPECT_FALSE(dir_.Exists("PROC.LST"));
    EXPECT_TRUE(dir_.Names("out").empty());
    return;
  }
  EXPECT_FALSE(dir_.Exists("BATCH.LST"));
  EXPECT_EQ(dir_.Names("out"), (std::vector<std::string>{"OUT2", "PART1"}));
  EXPECT_EQ(dir_.Read("PROC.LST"), dir_.OutDir() + "PART1\r\n" + dir_.OutDir() + "OUT2\r\n");
  EXPECT_EQ(host_.rows.size(), 2u);
  EXPECT_EQ(window_.log.back(), c.ends ? "end" : "preview");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BatchListDrop,
    ::testing::Values(BatchCase{"BatchOn", false, true, {}, true, false},
                      BatchCase{"BatchOnEndAfterIt", false, true, {"/k"}, true, true},
                      BatchCase{"KeepSwitchRunsItWithBatchOff", false, false, {"/S"}, true, true},
                      BatchCase{"Off", false, false, {}, false, false},
                      // Switches alone end the program on the first polling tick.
                      BatchCase{"TempOnNeverReadsIt", true, true, {"/S"}, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AutomaticStartRun, EmptyBatchListIsDeletedAndNothingElseHappens) {
  host_.settings.AS2 = true;
  AutomaticStart& start = Started();
  dir_.Write("BATCH.LST", "");
  window_.log.clear();
  start.Tick();
  EXPECT_FALSE(dir_.Exists("BATCH.LST"));
  EXPECT_FALSE(dir_.Exists("PROC.LST"));
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(AutomaticStartRun, UnreadableBatchListIsNamedOnceAndLeftInPlace) {
  host_.settings.AS2 = true;
  AutomaticStart& start = Started();
  std::filesystem::create_directories(dir_.Path() / "BATCH.LST");
  start.Tick();
  start.Tick();
  ASSERT_EQ(host_.rows.size(), 1u);
  EXPECT_TRUE(host_.rows[0].starts_with("Unable to read " + dir_.Dir() + "BATCH.LST: "))
      << host_.rows[0];
  EXPECT_TRUE(dir_.Exists("BATCH.LST"));
  EXPECT_FALSE(dir_.Exists("PROC.LST"));
}

TEST_F(AutomaticStartRun, MissingDestinationFailsItsJobOnlyAndTheBatchGoesOn) {
  host_.settings.AS2 = true;
  dir_.Write("PART1.DXF", Panel());
  AutomaticStart& start = Started();
  dir_.Write("BATCH.LST", "part1 " + dir_.Dir() + "nowhere/OUT1\r\npart1\r\n");
  start.Tick();
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"PART1"});
  EXPECT_EQ(dir_.Read("PROC.LST"),
            UpperCase(dir_.Dir()) + "NOWHERE/OUT1\r\n" + dir_.OutDir() + "PART1\r\n");
  ASSERT_EQ(host_.rows.size(), 3u);
  EXPECT_EQ(host_.rows[0],
            "OUT1\rERROR: Destination Path Not Found. " + UpperCase(dir_.Dir()) + "NOWHERE/");
  EXPECT_TRUE(host_.rows[2].starts_with("*** The Following files failed to process: ***\r"));
}

TEST_F(AutomaticStartRun, AFailedJobPausesAndStopOnlySkipsItsGraphic) {
  host_.settings.AS2 = true;
  host_.settings.GAAP = 1;
  window_.attended = true;
  dir_.Write("PART1.DXF", Panel());
  AutomaticStart& start = Started();
  dir_.Write("BATCH.LST", "missing\r\npart1\r\n");
  int pauses = 0;
  window_.onWait = [&] {
    ++pauses;
    job_.StopRequest = StopState::StopAsked;
  };
  start.Tick();
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"PART1"});
  EXPECT_EQ(job_.StopRequest, StopState::Idle);
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;  // "{dir}" starts the test directory
  std::vector<std::string> programs;
};

class CommandLineJob : public AutomaticStartRun,
                       public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineJob, RunsOnTheFirstPollingTickThenEndsTheProgram) {
  dir_.Write("A.DXF", Panel());
  dir_.Write("BATCH.LST", "a\r\n");
  std::vector<std::string> arguments;
  for (std::string argument : GetParam().arguments) {
    if (argument.starts_with("{dir}")) argument.replace(0, 5, dir_.Dir());
    arguments.push_back(argument);
  }
  AutomaticStart& start = Started(arguments);
  EXPECT_FALSE(start.Ended());
  EXPECT_TRUE(dir_.Names("out").empty());
  start.Tick();
  EXPECT_TRUE(start.Ended());
  EXPECT_EQ(window_.log.back(), "end");
  EXPECT_EQ(dir_.Names("out"), GetParam().programs);
  start.Tick();  // ended: nothing more happens
  EXPECT_EQ(window_.log.back(), "end");
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineJob,
                         ::testing::Values(CommandLineCase{"Drawing", {"{dir}a.dxf"}, {"a"}},
                                           CommandLineCase{
                                               "DrawingAndOutput", {"{dir}a.dxf", "B7"}, {"B7"}},
                                           // /S keeps the list from before the start and runs it.
                                           CommandLineCase{"SwitchesAlone", {"/S", "/V"}, {"A"}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
