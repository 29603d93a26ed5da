/*
 * Truncates an open descriptor to zero length unless fstat already reports it empty.
 */
#include "empty_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vl {

bool emptyFile(int fd)
{
    struct stat held {};
    if (::fstat(fd, &held) != 0) return false;
    return held.st_size == 0 || ::ftruncate(fd, 0) == 0;
}

} // namespace vl
