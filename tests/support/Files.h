#pragma once

#include <filesystem>
#include <string>

namespace support {

// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file with the bytes, making its folder first.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace support
