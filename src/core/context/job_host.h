// What a conversion needs from the program around it: the report grid,
// the meters, message boxes, the event pump and the settings in force.
#pragma once

#include <string_view>

#include "core/settings/settings.h"

namespace varnolith {

class JobHost {
 public:
  virtual ~JobHost() = default;
  virtual void AddReportRow(std::string_view row) = 0;  // one row of the process report
  virtual void ClearReport() = 0;                       // empties the report grid
  virtual void SetMeter(int meter, int percent) = 0;    // meters 0 to 5, 0..100
  // Progress timer: 25 ms while a drawing is read, 1000 ms afterwards; 0 stops it.
  virtual void SetProgressInterval(int milliseconds) = 0;
  virtual void ShowMessage(std::string_view text) = 0;  // box titled ProductName, OK only
  virtual void LetEventsRun() = 0;                      // fixed points; Stop arrives here
  // Waits the given seconds, rounded to whole milliseconds, while the
  // window stays painted: the pauses around another program's start-up.
  // Blocks plainly (WaitSeconds) unless a host does better.
  virtual void Sleep(float seconds);
  virtual const Settings& CurrentSettings() const = 0;  // the settings in force now
};

}  // namespace varnolith
