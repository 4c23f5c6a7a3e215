#include "core/platform/process.h"

#include <sys/wait.h>

#include <cerrno>

namespace varnolith {

void WaitForProcessEnd(ProcessId process) {
  if (process <= 0) return;
  int status = 0;
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace varnolith
