#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

// A script a searcher found: its source bytes (already deciphered) and the
// chunk name its errors and tracebacks show ("@ui/main.lua").
struct LoadedChunk {
  ByteVector bytes;
  std::string chunkName;
};

// One link of the chain of script loaders: given a module or file name
// ("game", "ui.main"), the script, or nothing when this searcher has none, so
// the next one is asked. An exception means the script exists but cannot be
// read; the load then fails with its message and no later searcher is asked.
using LuaSearcher = std::function<std::optional<LoadedChunk>(std::string_view name)>;

}  // namespace platform
