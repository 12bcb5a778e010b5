#pragma once

// The unpack benchmarks' shared ground: a folder tree of module files (noise,
// text and half-and-half files, a deterministic mix) packed once into an
// archive kept in /tmp, fresh output folders, and bsdtar's extraction of the
// same archive as the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

struct ArchiveShape {
  int folders;
  int filesPerFolder;
  std::size_t maxExtraBytes;  // each file is 1 KiB plus up to this much
};

// `size` bytes of one of three kinds chosen by the seed: noise, script-like
// text, or half of each.
inline std::string ModuleFileContent(std::size_t size, std::uint32_t seed) {
  static constexpr std::string_view kText = "local function update(dt) return dt * 2 end -- a script line\n";
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  const int kind = static_cast<int>(seed % 3);
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    const bool noise = kind == 0 || (kind == 2 && i >= size / 2);
    bytes[i] = noise ? static_cast<char>(state >> 24) : kText[i % kText.size()];
  }
  return bytes;
}

// The archive `root`/`name`, made on first use by `pack`(archive, source
// folder); a marker file beside it says it is complete, so later runs reuse it.
inline fs::path ModuleArchive(const fs::path& root, const std::string& name, ArchiveShape shape,
                              const std::function<bool(const fs::path&, const fs::path&)>& pack) {
  const fs::path zip = root / name;
  const fs::path marker = root / (name + ".done");
  if (fs::exists(marker) && fs::exists(zip)) return zip;
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path source = root / "source";
  std::uint32_t seed = 0;
  for (int folder = 0; folder < shape.folders; ++folder) {
    const fs::path dir = source / ("module" + std::to_string(folder)) / "res";
    fs::create_directories(dir);
    for (int file = 0; file < shape.filesPerFolder; ++file, ++seed) {
      const std::size_t size = 1024 + (seed * 7919u) % shape.maxExtraBytes;
      std::ofstream(dir / ("file" + std::to_string(file) + ".dat"), std::ios::binary) << ModuleFileContent(size, seed);
    }
  }
  if (!pack(zip, source)) std::abort();
  fs::remove_all(source, ec);
  std::ofstream(marker) << "ok\n";
  return zip;
}

inline void FreshFolder(const fs::path& out) {
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out);
}

// The floor: bsdtar extracting `archive` into a fresh `out` each iteration.
inline void BsdtarUnpackLoop(benchmark::State& state, const fs::path& archive, const fs::path& out) {
  const std::string command = "bsdtar -xf '" + archive.string() + "' -C '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    FreshFolder(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("bsdtar failed");
  }
}

}  // namespace bench
