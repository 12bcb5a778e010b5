#include <atomic>
#include <csignal>
#include <cstdio>

#include "app/ClientOptions.h"
#include "app/ClientRun.h"

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
  const app::ParsedCommandLine parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return app::RunClient(*parsed.options, stopRequested);
}
