#include "core/job/manual_batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/conversion_harness.h"
#include "support/test_host.h"

namespace varnolith {
namespace {

// The main window as the batch sees it: rows of long names, a selection,
// and a log of what the batch showed.
class FakeWindow : public BatchWindow {
 public:
  int FileRowCount() const override { return static_cast<int>(names.size()); }
  bool FileRowSelected(int row) const override { return selected.at(Index(row)); }
  std::string FileRowLongName(int row) const override { return names.at(Index(row)); }
  void ClearFileSelection() override {
    selected.assign(selected.size(), false);
    log.emplace_back("clear selection");
  }
  void ShowBatchRunning(bool running) override { log.emplace_back(running ? "stop" : "exit"); }
  void ShowConverting(bool converting) override {
    log.emplace_back(converting ? "converting" : "converted");
  }
  void ShowPaused(bool paused) override { log.emplace_back(paused ? "continue" : "start"); }
  void WaitForEvents() override { onWait(); }
  void ShowMainWindow(bool) override { log.emplace_back("window"); }

  std::vector<std::string> names;
  std::vector<bool> selected;
  std::vector<std::string> log;
  std::function<void()> onWait;

 private:
  static std::size_t Index(int row) { return static_cast<std::size_t>(row - 1); }
};

class ManualBatchRun : public ::testing::Test {
 protected:
  ManualBatchRun() {
    for (const char* name : {"cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}) {
      std::filesystem::copy_file(std::filesystem::path(VARNOLITH_EXAMPLES_DIR) / name,
                                 dir_.Path() / name);
    }
    host_.settings = TestSettings();
    host_.settings.DXFPath = dir_.Dir();
    host_.settings.GCodePath = dir_.OutDir();
  }

  // Presses and releases Start, as the button does.
  void PressStart() {
    batch_.StartPressed();
    batch_.StartReleased();
  }

  // Rows named `names`, those marked 'x' in `marks` selected.
  void ListRows(std::vector<std::string> names, std::string_view marks) {
    window_.names = std::move(names);
    window_.selected.clear();
    for (char mark : marks) window_.selected.push_back(mark == 'x');
  }

  ConversionDirectory dir_;
  RecordingHost host_;
  JobContext job_{host_};
  FakeWindow window_;
  ManualBatch batch_{job_, window_};
};

TEST_F(ManualBatchRun, NothingSelectedClearsTheReportAndConvertsNothing) {
  host_.rows = {"earlier row"};
  job_.report.AddFailedFile("earlier.dxf");
  ListRows({"shelf.dxf"}, ".");
  PressStart();
  EXPECT_TRUE(host_.rows.empty());
  EXPECT_TRUE(job_.report.FailedFiles.empty());
  EXPECT_EQ(window_.log, (std::vector<std::string>{"stop", "exit"}));
  EXPECT_FALSE(batch_.Running());
}

TEST_F(ManualBatchRun, SelectedRowsRunInOrderThenFailuresAreListed) {
  ListRows({"a.dxf", "shelf.dxf", "b.dxf", "c.dxf", "gone.dxf", "d.dxf"}, ".x..x.");
  PressStart();
  ASSERT_EQ(host_.rows.size(), 3u);
  EXPECT_TRUE(host_.rows[0].starts_with("shelf\r")) << host_.rows[0];
  EXPECT_EQ(host_.rows[1], dir_.Dir() + "gone.dxf  NOT FOUND");
  EXPECT_EQ(host_.rows[2],
            "*** The Following files failed to process: ***\r" + dir_.Dir() + "gone.dxf");
  EXPECT_EQ(window_.log, (std::vector<std::string>{"stop", "converting", "clear selection",
                                                   "converted", "exit"}));
  EXPECT_EQ(window_.selected, std::vector<bool>(6, false));
  EXPECT_EQ(host_.meters, (std::array<int, 6>{}));
  EXPECT_EQ(host_.intervals.back(), 0);  // the progress timer is off after each job
}

TEST_F(ManualBatchRun, StopDuringTheFirstOfThreeEndsTheBatchAfterIt) {
  ListRows({"cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}, "xxx");
  host_.onEvents = [this] { batch_.Stop(); };
  PressStart();
  ASSERT_EQ(host_.rows.size(), 1u);
  EXPECT_EQ(host_.rows[0], "cabinet_side\r USER ABORTED ");
  EXPECT_FALSE(dir_.Exists("out/door_inches"));
  EXPECT_FALSE(dir_.Exists("out/shelf"));
  EXPECT_EQ(window_.selected, std::vector<bool>(3, false));
}

struct PauseCase {
  int GAMP, PFM;
  bool continueEachPause;  // else Stop at the first pause
  int pauses;
  int jobs;
};

class ManualBatchPause : public ManualBatchRun, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ManualBatchPause, PausesAfterEachJobOnlyWithGraphicAfterManualRun) {
  const PauseCase& c = GetParam();
  host_.settings.GAMP = c.GAMP;
  host_.settings.PFM = c.PFM;
  ListRows({"door_inches.dxf", "shelf.dxf"}, "xx");
  int pauses = 0;
  window_.onWait = [&] {
    ++pauses;
    EXPECT_EQ(job_.StopRequest, StopState::PausedForContinue);
    EXPECT_EQ(window_.log.back(), "continue");
    if (c.continueEachPause) {
      PressStart();  // Continue: the press that ends a pause starts no batch
    } else {
      batch_.Stop();
    }
  };
  PressStart();
  EXPECT_EQ(pauses, c.pauses);
  EXPECT_EQ(static_cast<int>(host_.rows.size()), c.jobs);
  EXPECT_EQ(window_.log.back(), "exit");
  EXPECT_FALSE(batch_.Running());
}

INSTANTIATE_TEST_SUITE_P(Settings, ManualBatchPause,
                         ::testing::Values(PauseCase{1, 1, true, 2, 2},
                                           PauseCase{1, 1, false, 1, 1},
                                           PauseCase{0, 1, true, 0, 2},
                                           PauseCase{1, 0, true, 0, 2}));

}  // namespace
}  // namespace varnolith
