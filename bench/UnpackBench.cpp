// The first-run unpack: an archive of 5,000 files and about 100 MB (50
// folders; noise, text and half-and-half files of 1 to 40 KiB) unpacked by
// KX_API.UnpackFiles, its worker polled once a frame by a frame loop that
// runs flat out, beside bsdtar extracting the same archive. What the worker
// hand-over, the per-frame poll and our checks, temporary files and renames
// cost over libarchive's own extractor. The archive is made once with the
// client's zip writer and kept in /tmp. Each run takes about half a second:
// `--benchmark_min_time=3` gives steadier figures.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "BenchRatio.h"
#include "platform/archive/Zip.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "script/KX_API.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;
const fs::path kRoot = "/tmp/palvrenco-unpackbench";

std::string Content(std::size_t size, std::uint32_t seed) {
  static constexpr std::string_view kText = "local function update(dt) return dt * 2 end -- a script line\n";
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  const int kind = static_cast<int>(seed % 3);  // 0 noise, 1 text, 2 half of each
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    const bool noise = kind == 0 || (kind == 2 && i >= size / 2);
    bytes[i] = noise ? static_cast<char>(state >> 24) : kText[i % kText.size()];
  }
  return bytes;
}

// The archive, made on first use (a marker file says it is complete).
const fs::path& Archive() {
  static const fs::path archive = [] {
    const fs::path zip = kRoot / "data.zip";
    const fs::path marker = kRoot / "data.zip.done";
    if (fs::exists(marker) && fs::exists(zip)) return zip;
    std::error_code ec;
    fs::remove_all(kRoot, ec);
    const fs::path source = kRoot / "source";
    std::uint32_t seed = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
      const fs::path dir = source / ("module" + std::to_string(folder)) / "res";
      fs::create_directories(dir);
      for (int file = 0; file < kFilesPerFolder; ++file, ++seed) {
        const std::size_t size = 1024 + (seed * 7919u) % 39936u;  // 1 KiB to 40 KiB, about 20 KiB on average
        std::ofstream(dir / ("file" + std::to_string(file) + ".dat"), std::ios::binary) << Content(size, seed);
      }
    }
    if (!platform::Zip::Pack(zip, source)) std::abort();
    fs::remove_all(source, ec);
    std::ofstream(marker) << "ok\n";
    return zip;
  }();
  return archive;
}

void Fresh(const fs::path& out) {
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out);
}

std::int64_t TreeBytes(const fs::path& root) {
  std::int64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) bytes += static_cast<std::int64_t>(entry.file_size());
  }
  return bytes;
}

void BM_FirstRunUnpack(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = kRoot / "ours";
  platform::Log::SetLevel(platform::LogLevel::Warning);
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Engine engine(clock);
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(out);
    state.ResumeTiming();
    bool done = false;
    bool failed = false;
    KX_API::UnpackFiles(
        archive.string(), out.string() + "/", KX_API::OnUnpackProgressDelegate([](std::string, std::int64_t, std::int64_t) {}),
        KX_API::OnUnpackOkDelegate([&](std::string) { done = true; }),
        KX_API::OnUnpackFailedDelegate([&](std::string, std::string) { failed = true; }));
    while (!done && !failed) {
      clock->Advance(1.0 / 30.0);
      engine.Frame();
      ++frames;
    }
    if (failed) state.SkipWithError("the unpack failed");
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(state.iterations() * TreeBytes(out));
}
BENCHMARK(BM_FirstRunUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BsdtarUnpack(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = kRoot / "bsdtar";
  const std::string command = "bsdtar -xf '" + archive.string() + "' -C '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("bsdtar failed");
  }
  state.SetBytesProcessed(state.iterations() * TreeBytes(out));
}
BENCHMARK(BM_BsdtarUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_FirstRunUnpack/real_time", "BM_BsdtarUnpack/real_time"}});
}
