#pragma once

namespace vl {

// Hands the heap's free pages back to the system. A program that then waits for minutes (the agent
// between two checks) keeps no freed buffers of its last requests and transfers resident.
void returnFreedMemory();

} // namespace vl
