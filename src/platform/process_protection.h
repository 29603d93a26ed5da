#pragma once

#include <sys/types.h>

namespace vl {

// First thing in every program's main(). The programs hold the account, FTP and mail passwords and
// the machine key in memory, and write honorees' names, the user's logs and settings:
// - no core file: a crash writes no copy of the memory to disk (RLIMIT_CORE 0), and the process is
//   not dumpable (no core through a pipe handler either, and other processes cannot read its memory);
// - every file and folder the program creates is the user's alone: the umask becomes 077 (files 0600,
//   folders 0700). Programs it starts get the umask it was started with (inheritedUmask()).
void protectProcess();

// Whether protectProcess() has run.
bool processProtected();

// The umask the process had before protectProcess() (the current one when it has not run).
mode_t inheritedUmask();

} // namespace vl
