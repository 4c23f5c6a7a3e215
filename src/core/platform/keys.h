// Key presses sent to whatever window has the focus, as a user would type
// them: another program started from here may wait for one.
#pragma once

namespace varnolith {

// One Enter key press, through the X server's test extension when a display
// is there and the X libraries are installed; otherwise nothing happens.
void PressEnterKey();

}  // namespace varnolith
