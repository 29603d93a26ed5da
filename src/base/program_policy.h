#pragma once

namespace vl {

// How a program treats its log, its journal and its service requests. The main program keeps the
// defaults; the agent installs its own, which never lets a log line or a request stop it.
struct ProgramPolicy {
    // A log or journal that cannot be written is ignored instead of raising an error.
    bool swallowLogFailures = false;
    // Requests wait for an idle client, show no message and write a failed post to the log.
    bool quietRequests = false;
    // Events are delivered without a logged-in user (the agent works with the stored account).
    bool deliverWithoutLogin = false;
    // Events are recorded at all (the agent stops recording while it shuts down).
    bool recordEvents = true;

    static ProgramPolicy agent()
    {
        return {.swallowLogFailures = true, .quietRequests = true, .deliverWithoutLogin = true, .recordEvents = true};
    }
};

} // namespace vl
