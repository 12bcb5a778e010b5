// The MD5 check of a module (2,000 files, 100 MB) through KX_API's list
// check, on one worker and shared over the pool, beside md5sum over the same
// files in a child process. The files are made once and kept in /tmp; after
// the first pass all read from the page cache, so the ratios compare hashing
// and reading, not the disk.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "BenchRatio.h"
#include "app/ClassRegistration.h"
#include "core/Util.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/storage/Folders.h"
#include "script/API.h"
#include "script/KX_API.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = "/tmp/palvrenco-modulebench/";
constexpr int kFiles = 2000;
constexpr std::size_t kFileBytes = std::size_t{50} << 10;  // 2,000 x 50 KiB: 100 MB

std::string Name(int i) { return "lua/m" + std::to_string(i) + ".lua"; }

struct Module {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>(clock);
  platform::ValueDict list;

  Module() {
    app::RegisterAllClasses(platform::ClassRegistry::Global());
    platform::Folders::SetDataPath(kRoot);
    API::assetRootProvider = API::AssetRootProvider([] { return std::optional<std::string>(kRoot.string()); });
    std::uint32_t state = 7;
    for (int i = 0; i < kFiles; ++i) {
      fs::path file = kRoot / Name(i);
      std::error_code ec;
      if (fs::file_size(file, ec) != kFileBytes) {
        fs::create_directories(file.parent_path());
        std::string bytes(kFileBytes, '\0');
        for (char& c : bytes) {
          state = state * 1664525u + 1013904223u;
          c = static_cast<char>(state >> 24);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      }
      platform::ValueDict entry;
      entry.Set("md5", platform::Value(Util::md5file(file.string())));
      list.Set(Name(i), platform::Value(std::move(entry)));
    }
    std::ofstream(kRoot / "files.txt", std::ios::trunc) << [] {
      std::string names;
      for (int i = 0; i < kFiles; ++i) names += Name(i) + "\n";
      return names;
    }();
  }

  void Check(int workers) {
    KX_API::md5Workers = workers;
    bool done = false;
    KX_API::CheckFilesMD5(platform::Value(list), "bench", "md5", KX_API::TextHandler([&](std::string changed) {
      if (!changed.empty()) std::abort();
      done = true;
    }));
    while (!done) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      engine->Frame();
    }
  }
};

Module& TheModule() {
  static Module module;
  return module;
}

void BM_ModuleCheckOneWorker(benchmark::State& state) {
  Module& module = TheModule();
  for (auto _ : state) module.Check(1);
}
BENCHMARK(BM_ModuleCheckOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModuleCheckPool(benchmark::State& state) {
  Module& module = TheModule();
  for (auto _ : state) module.Check(0);
}
BENCHMARK(BM_ModuleCheckPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sum(benchmark::State& state) {
  TheModule();
  const std::string command = "cd " + kRoot.string() + " && xargs md5sum < files.txt > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
  }
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_ModuleCheckOneWorker/real_time", "BM_Md5sum/real_time"},
                               {"BM_ModuleCheckOneWorker/real_time", "BM_ModuleCheckPool/real_time"}});
}
