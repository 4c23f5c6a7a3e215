// The desktop program's host: report rows into the report grid, the six
// meters and the progress timer of the status frame, message boxes over
// the main window, and window events let run while a conversion works.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "core/context/job_host.h"
#include "ui/report_grid.h"
#include "ui/status_meters.h"

namespace varnolith {

class WindowHost : public JobHost {
 public:
  WindowHost(QWidget& window, ReportGrid& report, StatusMeters& meters, QTimer& progressTimer,
             const Settings& settings)
      : window_(window),
        report_(report),
        meters_(meters),
        progressTimer_(progressTimer),
        settings_(settings) {}

  void AddReportRow(std::string_view row) override;
  void ClearReport() override;
  void SetMeter(int meter, int percent) override { meters_.SetMeter(meter, percent); }
  void SetProgressInterval(int milliseconds) override;
  void ShowMessage(std::string_view text) override;
  void LetEventsRun() override;
  void Sleep(float seconds) override;
  const Settings& CurrentSettings() const override { return settings_; }

 private:
  QWidget& window_;
  ReportGrid& report_;
  StatusMeters& meters_;
  QTimer& progressTimer_;
  const Settings& settings_;
  bool eventsDue_ = true;  // a new row waits to be painted
  int callsSinceClock_ = 0;
  QElapsedTimer sinceEvents_;
};

}  // namespace varnolith
