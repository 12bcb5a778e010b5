// Unpacking an archive of about 2,000 files and 50 MB (half noise, half text,
// in 40 folders) beside bsdtar extracting the same archive: what our checks,
// temporary files and renames cost over libarchive's own extractor. The
// archive is made once with the zip command and kept in /tmp.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BenchRatio.h"
#include "platform/archive/Zip.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
const fs::path kRoot = "/tmp/palvrenco-zipbench";

std::string Content(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  const bool noise = seed % 2 == 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (noise) {
      state = state * 1664525u + 1013904223u;
      bytes[i] = static_cast<char>(state >> 24);
    } else {
      bytes[i] = "local function update(dt) return dt * 2 end -- text\n"[i % 53];
    }
  }
  return bytes;
}

// The archive, made on first use (a marker file says it is complete).
const fs::path& Archive() {
  static const fs::path archive = [] {
    const fs::path zip = kRoot / "bench.zip";
    const fs::path marker = kRoot / "bench.zip.done";
    if (fs::exists(marker) && fs::exists(zip)) return zip;
    std::error_code ec;
    fs::remove_all(kRoot, ec);
    const fs::path source = kRoot / "source";
    std::uint32_t seed = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
      const fs::path dir = source / ("module" + std::to_string(folder)) / "res";
      fs::create_directories(dir);
      for (int file = 0; file < kFilesPerFolder; ++file, ++seed) {
        const std::size_t size = 1024 + (seed * 7919u) % 49152u;  // 1 KiB to 49 KiB, about 25 KiB on average
        std::ofstream(dir / ("file" + std::to_string(file) + ".dat"), std::ios::binary) << Content(size, seed);
      }
    }
    const std::string command = "cd '" + source.string() + "' && zip -qr '" + zip.string() + "' .";
    if (std::system(command.c_str()) != 0) std::abort();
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

void BM_ZipUnpack(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = kRoot / "ours";
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(out);
    state.ResumeTiming();
    const platform::ZipResult result = platform::Zip::Unpack(archive, out);
    if (!result.ok || result.files != kFolders * kFilesPerFolder) state.SkipWithError(result.error.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(archive)));
}
BENCHMARK(BM_ZipUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(archive)));
}
BENCHMARK(BM_BsdtarUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_ZipUnpack/real_time", "BM_BsdtarUnpack/real_time"}}); }
