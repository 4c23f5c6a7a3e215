#include "core/context/process_report.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace varnolith {

void ProcessReport::ReportClear() {
  rowCount_ = 0;
  host_.ClearReport();
}

void ProcessReport::ReportAppend(std::string_view text) {
  pending_.append(text);
  pending_.push_back('\r');
}

void ProcessReport::ReportFlush() {
  if (pending_.empty()) return;
  pending_.pop_back();  // the final CR
  AddRow(pending_);
  pending_.clear();
  host_.LetEventsRun();
}

void ProcessReport::ReportLine(std::string_view text) {
  AddRow(text);
  host_.LetEventsRun();
}

void ProcessReport::AddFailedFile(std::string_view name) { FailedFiles.emplace_back(name); }

void ProcessReport::ReportFailedFiles() {
  if (FailedFiles.empty()) return;
  ReportAppend("*** The Following files failed to process: ***");
  for (const std::string& name : FailedFiles) ReportAppend(name);
  ReportFlush();
}

void ProcessReport::AddRow(std::string_view text) {
  ++rowCount_;
  host_.AddReportRow(text);
}

void JobHost::Sleep(float seconds) { WaitSeconds(seconds); }

void WaitSeconds(float seconds) {
  const auto ms = static_cast<long long>(std::nearbyint(static_cast<double>(seconds) * 1000.0));
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace varnolith
