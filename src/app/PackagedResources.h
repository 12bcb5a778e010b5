#pragma once

#include <filesystem>

namespace app {

// Makes the files under the packaged folder's "Resources/" the built-in
// resources, each by its path below that folder ("Sounds/tap.wav"), as an
// app ships assets inside itself. Only regular files, at most 2,000 of them
// and 256 MiB in all; what is over is logged and left out. Returns how many
// were registered.
int RegisterPackagedResources(const std::filesystem::path& packageDir);

}  // namespace app
