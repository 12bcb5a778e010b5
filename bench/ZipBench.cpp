// Unpacking an archive of about 2,000 files and 50 MB (noise, text and
// half-and-half files in 40 folders) beside bsdtar extracting the same
// archive: what our checks, temporary files and renames cost over
// libarchive's own extractor. The archive is made once with the zip command
// and kept in /tmp.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchArchive.h"
#include "BenchRatio.h"
#include "platform/archive/Zip.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
const fs::path kRoot = "/tmp/palvrenco-zipbench";

// The archive, made once with the zip command.
const fs::path& Archive() {
  static const fs::path archive = bench::ModuleArchive(
      kRoot, "bench.zip", {kFolders, kFilesPerFolder, 49152},  // 1 KiB to 49 KiB, about 25 KiB on average
      [](const fs::path& zip, const fs::path& source) {
        const std::string command = "cd '" + source.string() + "' && zip -qr '" + zip.string() + "' .";
        return std::system(command.c_str()) == 0;
      });
  return archive;
}

void BM_ZipUnpack(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = kRoot / "ours";
  for (auto _ : state) {
    state.PauseTiming();
    bench::FreshFolder(out);
    state.ResumeTiming();
    const platform::ZipResult result = platform::Zip::Unpack(archive, out);
    if (!result.ok || result.files != kFolders * kFilesPerFolder) state.SkipWithError(result.error.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(archive)));
}
BENCHMARK(BM_ZipUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BsdtarUnpack(benchmark::State& state) {
  const fs::path& archive = Archive();
  bench::BsdtarUnpackLoop(state, archive, kRoot / "bsdtar");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(archive)));
}
BENCHMARK(BM_BsdtarUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_ZipUnpack/real_time", "BM_BsdtarUnpack/real_time"}}); }
