#pragma once

namespace vl::program_names {

// The executables of the product, all in the program folder (no suffix on this platform).
inline constexpr const char* kMain = "Vellora";
inline constexpr const char* kAgent = "VelloraAgent";
inline constexpr const char* kAgentHelper = "VelloraAgentHelper";  // the agent's transfer helper
inline constexpr const char* kHook = "VelloraHook";
inline constexpr const char* kBurn = "VelloraBurn";

} // namespace vl::program_names
