// Shows a newly written program in the CNC vendor's graphics editor. The
// converter is installed inside the vendor's directory tree, and the name
// of its program directory says which vendor program shows it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/context/job_context.h"
#include "core/platform/process.h"

namespace varnolith {

// What the hand-off asks of the system besides files and the host.
struct EditorSystem {
  std::string SearchPath;            // where wine and bare program names are found, as $PATH
  std::function<void()> PressEnter;  // one Enter key press to the window with the focus
};

// $PATH and the platform's key press.
EditorSystem SystemForEditor();

// Prepares the vendor's software for the last program written and starts
// it, by the program directory's name (upper-cased): CNC90 runs the set-up
// batch SETCNC.BAT, WINNER90 and GENESIS write the program into the
// editor's TPA.INI and start Edigraf.exe; GENESIS also names `destination`
// there. The process to wait for, or 0 when none was started: an ordinary
// installation starts nothing, and a failure is shown in a message box: a
// failure of the system by its error number ("Exception Code " and Str).
ProcessId StartGraphicsEditor(JobContext& job, std::string_view destination,
                              const EditorSystem& system = SystemForEditor());

}  // namespace varnolith
