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
#include <memory>
#include <string>
#include <system_error>

#include "BenchArchive.h"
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

// The archive, made once with the client's zip writer.
const fs::path& Archive() {
  static const fs::path archive = bench::ModuleArchive(
      kRoot, "data.zip", {kFolders, kFilesPerFolder, 39936},  // 1 KiB to 40 KiB, about 20 KiB on average
      [](const fs::path& zip, const fs::path& source) { return static_cast<bool>(platform::Zip::Pack(zip, source)); });
  return archive;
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
    bench::FreshFolder(out);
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
  const fs::path out = kRoot / "bsdtar";
  bench::BsdtarUnpackLoop(state, Archive(), out);
  state.SetBytesProcessed(state.iterations() * TreeBytes(out));
}
BENCHMARK(BM_BsdtarUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_FirstRunUnpack/real_time", "BM_BsdtarUnpack/real_time"}});
}
