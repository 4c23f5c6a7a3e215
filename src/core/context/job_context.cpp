#include "core/context/job_context.h"

#include <algorithm>

namespace varnolith {

void JobContext::SetMeter(int meter, int percent) {
  percent = std::clamp(percent, 0, 100);
  meters_.at(static_cast<std::size_t>(meter)) = percent;
  host.SetMeter(meter, percent);
}

void JobContext::ReportWarning(std::string_view text) {
  report.ReportAppend(text);
  ++JobWarnings;
}

void JobContext::GiveUpListing(std::string_view failed,
                               std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) report.ReportAppend(line);
  report.AddFailedFile(failed);
  JobAborted = true;
}

}  // namespace varnolith
