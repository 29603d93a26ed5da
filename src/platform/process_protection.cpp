/*
 * Shuts off core dumps and tightens the umask for the whole process, and keeps the earlier mask
 * for programs started later.
 */
#include "process_protection.h"

#include <atomic>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace vl {

namespace {

constexpr mode_t kPrivateUmask = 077;

std::atomic<bool> g_protected{false};
std::atomic<mode_t> g_inheritedUmask{0};

} // namespace

void protectProcess()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const mode_t previous = ::umask(kPrivateUmask);
    // Only the first call stores the mask; a repeated call would get back 077 as the previous one.
    if (!g_protected.exchange(true)) g_inheritedUmask = previous;
}

bool processProtected()
{
    return g_protected;
}

mode_t inheritedUmask()
{
    if (g_protected) return g_inheritedUmask;
    const mode_t mask = ::umask(kPrivateUmask);
    ::umask(mask);
    return mask;
}

} // namespace vl
