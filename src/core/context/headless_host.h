// A host with no one watching: no report rows, meters, messages or events.
// For reading a drawing only to show it, and for timing runs, which pay
// what a command-line run pays.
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
