#include "ui/window_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <limits>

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

// The window is painted and timers tick meanwhile; clicks and keys wait,
// so no button starts work in the middle of a hand-off.
void WindowHost::Sleep(float seconds) {
  const double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
  if (!(ms > 0)) return;
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(std::min(ms, double{std::numeric_limits<int>::max()})), &loop,
                     &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace varnolith
