#pragma once

#include <atomic>

#include "app/ClientOptions.h"

namespace app {

// Runs the client until its options' limits are reached, `stop` turns true
// (a signal), or the client quits by itself. Quit hooks run and the settings
// are saved however the run ends. Returns the process exit code.
int RunClient(const ClientOptions& options, const std::atomic<bool>& stop);

}  // namespace app
