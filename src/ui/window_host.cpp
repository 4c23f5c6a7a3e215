#include "ui/window_host.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/context/job_context.h"
#include "ui/ui_text.h"

namespace varnolith {
namespace {

// The reader offers to let events run once per group pair, millions of
// times in a large drawing; a window needs them some sixty times a second.
constexpr int kCallsBetweenClockChecks = 256;
constexpr qint64 kEventInterval = 15;  // milliseconds

}  // namespace

void WindowHost::AddReportRow(std::string_view row) {
  report_.AddRow(row);
  eventsDue_ = true;
}

void WindowHost::ClearReport() {
  report_.Clear();
  eventsDue_ = true;
}

void WindowHost::SetProgressInterval(int milliseconds) {
  if (milliseconds <= 0) {
    progressTimer_.stop();
  } else {
    progressTimer_.start(milliseconds);
  }
}

void WindowHost::ShowMessage(std::string_view text) {
  QMessageBox::information(&window_, QString::fromLatin1(ProductName()), DisplayText(text));
}

void WindowHost::LetEventsRun() {
  if (!eventsDue_) {
    if (++callsSinceClock_ < kCallsBetweenClockChecks) return;
    callsSinceClock_ = 0;
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventInterval) return;
  }
  eventsDue_ = false;
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

}  // namespace varnolith
