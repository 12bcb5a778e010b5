#pragma once

#include <filesystem>

namespace app {

// Draws the current engine's screen and writes it to `file` as PNG; false
// (and a logged error) when it cannot.
bool WriteScreenshot(const std::filesystem::path& file);

}  // namespace app
