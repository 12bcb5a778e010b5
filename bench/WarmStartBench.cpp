// A warm start of the real client: the data folder already unpacked, the
// time from starting the process to the sample game's "game: started" line
// (median of ten starts, after one whole run that unpacks), beside the floor of
// starting the same binary for its usage text alone. The run has its own
// data folder and settings (XDG_DATA_HOME, XDG_CONFIG_HOME) and no content
// server.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "BenchRatio.h"

extern char** environ;

namespace {

constexpr int kStarts = 10;
constexpr std::string_view kStarted = "game: started";

std::filesystem::path& Home() {
  static std::filesystem::path home = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "palvrenco-warm-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
  }();
  return home;
}

// Seconds from the spawn until a line holding `until` is read from the
// child's output (or the output ends, when `until` is empty); the child is
// then stopped. Negative when the line never came.
double TimeUntil(const std::vector<std::string>& args, std::string_view until) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (Home() / "config").string(),
                                  "XDG_DATA_HOME=" + (Home() / "data").string(),
                                  "PALVRENCO_CDN_SERVER=http://127.0.0.1:1"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("XDG_") && !entry.starts_with("PALVRENCO_")) env.emplace_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  double seconds = -1;
  if (spawned == 0) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0) {
        if (until.empty()) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
      pending.append(buffer, static_cast<std::size_t>(got));
      if (!until.empty() && pending.find(until) != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(pipeEnds[0]);
  return seconds;
}

// Ten timed runs, the median reported as the time of one.
void MedianOfStarts(benchmark::State& state, const std::vector<std::string>& args, std::string_view until) {
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = TimeUntil(args, until);
    if (seconds < 0) {
      state.SkipWithError("the client did not get there");
      break;
    }
    times.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1000;
}

void BM_WarmStart(benchmark::State& state) {
  // Run to its end, so that what it unpacked is marked as done.
  static const bool unpacked = TimeUntil({PALVRENCO_BINARY, "--frames", "10"}, "") >= 0;
  if (!unpacked) {
    state.SkipWithError("the first start did not reach the game");
    return;
  }
  MedianOfStarts(state, {PALVRENCO_BINARY, "--frames", "60"}, kStarted);
}
BENCHMARK(BM_WarmStart)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessStart(benchmark::State& state) { MedianOfStarts(state, {PALVRENCO_BINARY, "--help"}, ""); }
BENCHMARK(BM_ProcessStart)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunWithRatios(
      argc, argv, {{"BM_WarmStart/iterations:10/manual_time", "BM_ProcessStart/iterations:10/manual_time"}});
  std::error_code ignored;
  if (!Home().empty()) std::filesystem::remove_all(Home(), ignored);
  return result;
}
