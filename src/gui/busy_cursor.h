#pragma once

// Moved to base/busy_cursor.h; kept until the last include of this name changes.
#include "base/busy_cursor.h"
