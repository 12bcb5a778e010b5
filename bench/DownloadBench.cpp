// A 100 MB download from the sample update server on loopback through
// KX_API.DownLoad (streamed fragments into the temporary file, the counter
// after each batch, the rename into place), frames run as fast as the
// socket delivers, beside `curl -o` of the same address. The file is made
// once and kept in /tmp; both land their copy in /tmp.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "BenchRatio.h"
#include "app/ClassRegistration.h"
#include "core/Util.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/WebClient.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = "/tmp/palvrenco-downloadbench/";
constexpr std::size_t kSize = std::size_t{100} << 20;

// The served module file, made once.
void MakeFile() {
  const fs::path file = kRoot / "root/hall/big.bin";
  std::error_code ec;
  if (fs::file_size(file, ec) == kSize) return;
  fs::create_directories(file.parent_path());
  std::string bytes(kSize, '\0');
  std::uint32_t state = 5;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The sample server as a child process on a free port.
struct Server {
  pid_t pid = -1;
  std::string url;

  Server() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(pipeFds[1], 2);
      ::close(pipeFds[0]);
      const std::string root = (kRoot / "root").string();
      ::execl(PALVRENCO_SAMPLE_SERVER, PALVRENCO_SAMPLE_SERVER, "--root", root.c_str(), "--port", "0", nullptr);
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos && ::read(pipeFds[0], &c, 1) == 1) line += c;
    ::close(pipeFds[0]);
    auto at = line.find("http://");
    if (at == std::string::npos) return;
    url = line.substr(at, line.find('/', at + 7) - at) + "/hall/big.bin";
  }
  ~Server() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

struct Bench {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>(clock);
  bool made = (MakeFile(), true);  // before the server, which serves it
  Server server;

  Bench() {
    app::RegisterAllClasses(platform::ClassRegistry::Global());
    platform::Folders::SetDataPath(kRoot / "data/");
    platform::Folders::SetSettingsFile(kRoot / "settings.json");
    platform::Log::SetLevel(platform::LogLevel::Warning);
  }

  bool Download() {
    std::optional<bool> ok;
    KX_API::DownLoad(server.url, "big.bin", {}, KX_API::FlagHandler([&](bool flag) { ok = flag; }));
    while (!ok) {
      platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
      engine->Frame();
    }
    std::error_code ec;
    return *ok && fs::file_size(kRoot / "data/big.bin", ec) == kSize;
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_DownLoad(benchmark::State& state) {
  Bench& bench = TheBench();
  if (bench.server.url.empty()) state.SkipWithError("the sample server did not start");
  for (auto _ : state) {
    if (!bench.Download()) state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_DownLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl(benchmark::State& state) {
  Bench& bench = TheBench();
  const std::string command = "curl -s -f -o " + (kRoot / "curl.bin").string() + " " + bench.server.url;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed (is it installed?)");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_DownLoad/real_time", "BM_Curl/real_time"}});
}
