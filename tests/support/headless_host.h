// A host with no window, for timing runs: what a command-line run pays.
#pragma once

#include "core/context/job_host.h"

namespace varnolith {

class HeadlessHost : public JobHost {
 public:
  void AddReportRow(std::string_view) override {}
  void ClearReport() override {}
  void SetMeter(int, int) override {}
  void SetProgressInterval(int) override {}
  void ShowMessage(std::string_view) override {}
  void LetEventsRun() override {}
  const Settings& CurrentSettings() const override { return settings; }

  Settings settings;
};

}  // namespace varnolith
