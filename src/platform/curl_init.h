#pragma once

namespace vl {

// libcurl's process-wide set-up, which is not thread-safe: every user of libcurl calls this first, from
// any thread, and only the first call does the work.
void initCurlOnce();

} // namespace vl
