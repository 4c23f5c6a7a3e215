// The command line's host: report rows to stdout, message boxes to stderr,
// no meters and no event pump.
#pragma once

#include "core/context/job_host.h"

namespace varnolith {

class CliHost : public JobHost {
 public:
  explicit CliHost(Settings settings) : settings_(std::move(settings)) {}

  void AddReportRow(std::string_view row) override;
  void ClearReport() override {}
  void SetMeter(int, int) override {}
  void SetProgressInterval(int) override {}
  void ShowMessage(std::string_view text) override;
  void LetEventsRun() override {}
  const Settings& CurrentSettings() const override { return settings_; }

 private:
  Settings settings_;
};

}  // namespace varnolith
