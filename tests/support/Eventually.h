#pragma once

#include <chrono>
#include <thread>

namespace support {

// Waits for another thread's work (a worker job, a peer's accept, a socket's
// bytes), never for time a test means to pass: checks `done` about every
// millisecond until it holds. The deadline is generous so that a loaded
// machine cannot fail a test that merely runs slowly; a real fault still
// ends the wait, with false.
template <class Done>
bool Eventually(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace support
