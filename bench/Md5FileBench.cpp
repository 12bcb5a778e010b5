// The MD5 of a 50 MB file through Util.md5file (the resource framework's file
// check) beside md5sum hashing the same file in a child process. The file is
// made once and kept in /tmp; after the first pass both read it from the
// page cache, so the ratio compares the hashing and reading, not the disk.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "BenchRatio.h"
#include "core/Util.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFile = "/tmp/palvrenco-md5bench/module.bin";
constexpr std::size_t kSize = std::size_t{50} << 20;

const fs::path& File() {
  static const fs::path& file = []() -> const fs::path& {
    std::error_code ec;
    if (fs::file_size(kFile, ec) == kSize) return kFile;
    fs::create_directories(kFile.parent_path());
    std::string bytes(kSize, '\0');
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < kSize; ++i) {
      if ((i >> 16) % 2 == 0) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
      } else {
        bytes[i] = "function update(dt) return dt end\n"[i % 34];
      }
    }
    const fs::path temp = kFile.string() + ".part";
    std::ofstream(temp, std::ios::binary) << bytes;
    fs::rename(temp, kFile);
    return kFile;
  }();
  return file;
}

// md5sum's digest of the file, or "" when it failed.
std::string Md5sum(const fs::path& file) {
  const std::string command = "md5sum '" + file.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  if (!pipe) return "";
  char digest[33] = {};
  if (std::fread(digest, 1, 32, pipe.get()) != 32) return "";
  return digest;
}

void BM_Md5File(benchmark::State& state) {
  const fs::path& file = File();
  const std::string expected = Md5sum(file);
  for (auto _ : state) {
    const std::string digest = Util::md5file(file.string());
    if (digest != expected) state.SkipWithError("the digests differ");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Md5File)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sum(benchmark::State& state) {
  const fs::path& file = File();
  for (auto _ : state) {
    if (Md5sum(file).size() != 32) state.SkipWithError("md5sum failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_Md5File/real_time", "BM_Md5sum/real_time"}});
}
