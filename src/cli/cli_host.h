// The command line's host: report rows to stdout, message boxes and the
// program's own notes to stderr, a progress line on a terminal; no meters
// and no event pump.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include "core/context/job_host.h"

namespace varnolith {

class CliHost : public JobHost {
 public:
  // `showProgress`: stderr is a terminal, where a progress line is kept.
  CliHost(Settings settings, bool showProgress)
      : settings_(std::move(settings)), showProgress_(showProgress) {}

  void AddReportRow(std::string_view row) override;
  void ClearReport() override {}
  void SetMeter(int, int) override {}
  void SetProgressInterval(int) override {}
  void ShowMessage(std::string_view text) override;
  void LetEventsRun() override {}
  const Settings& CurrentSettings() const override { return settings_; }

  // "varnolith-cli: " and the text on stderr: what the report rows leave out.
  void Note(std::string_view text);
  // One line rewritten in place: how many drawings are done and which is
  // next; wiped once all are done. Nothing unless stderr is a terminal.
  void ShowProgress(std::size_t done, std::size_t total, std::string_view dxf);

 private:
  void ClearProgress();

  Settings settings_;
  bool showProgress_;
  bool progressShown_ = false;  // a progress line stands on the terminal now
};

}  // namespace varnolith
