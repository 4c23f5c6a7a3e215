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

}  // namespace varnolith
