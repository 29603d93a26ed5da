#include "freed_memory.h"

#include <malloc.h>

namespace vl {

void returnFreedMemory()
{
    // Every arena, not only the top of the main heap: each request and transfer runs on a thread of
    // its own, whose allocations may live in another arena.
    malloc_trim(0);
}

} // namespace vl
