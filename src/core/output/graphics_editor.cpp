#include "core/output/graphics_editor.h"

namespace varnolith {

ProcessId StartGraphicsEditor(JobContext&, std::string_view) { return 0; }

}  // namespace varnolith
