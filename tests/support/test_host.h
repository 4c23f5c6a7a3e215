// A host that records what a conversion reports, for tests.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/context/job_host.h"

namespace varnolith {

class RecordingHost : public JobHost {
 public:
  void AddReportRow(std::string_view row) override { rows.emplace_back(row); }
  void ClearReport() override { rows.clear(); }
  void SetMeter(int meter, int percent) override {
    meters.at(static_cast<std::size_t>(meter)) = percent;
  }
  void SetProgressInterval(int milliseconds) override { intervals.push_back(milliseconds); }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void LetEventsRun() override {
    ++eventRuns;
    if (onEvents) onEvents();
  }
  void Sleep(float seconds) override { sleeps.push_back(seconds); }  // no real wait
  const Settings& CurrentSettings() const override { return settings; }

  Settings settings;
  std::vector<std::string> rows;
  std::vector<std::string> messages;
  std::vector<int> intervals;
  std::vector<float> sleeps;
  std::array<int, 6> meters{};
  long eventRuns = 0;
  std::function<void()> onEvents;  // e.g. a Stop pressed while a stage works
};

}  // namespace varnolith
