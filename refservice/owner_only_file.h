#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vl::refservice {

// Replaces the file with `content` (mode 0600) through a temp file and a rename, so that a reader
// in another process never sees half a file.
void replaceFileOwnerOnly(const std::filesystem::path& path, std::string_view content);

// Appends one piece to the file (created with mode 0600) in a single write.
void appendFileOwnerOnly(const std::filesystem::path& path, std::string_view content);

// The whole file, or empty text when it does not exist.
std::string readFileOrEmpty(const std::filesystem::path& path);

} // namespace vl::refservice
