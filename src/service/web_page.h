#pragma once

#include "http_result.h"

#include <QString>

namespace vl {

// A web page the program shows in a window of its own (the client agreement): a GET of `url` that
// follows redirections and gives up after `readTimeoutMs` without a byte. It runs on a client of its
// own, so it never finds the main client busy; the calling thread keeps processing events meanwhile.
HttpResult GetWebPage(const QString& url, int readTimeoutMs = 30000);

} // namespace vl
