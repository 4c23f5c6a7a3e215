// The timing runs' host, shared with the desktop program's preview.
#pragma once

#include "core/job/headless_host.h"
