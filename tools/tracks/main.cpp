// palvrenco-tracks: makes the roulette track assets "Tracks/Roulette" +
// R37/R38 + B18/B21 + FAST/SLOW, the same bytes on every run, and with
// --tables the double-zero wheel's number tables fitted to them.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "TrackMaker.h"
#include "games/TrackList.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Both options may be left out. The stores are made even then, so a bare run still fails if the
// single-zero tables cannot be fitted.
int main(int argc, char** argv) {
  CLI::App app{"Makes the roulette track assets"};
  std::filesystem::path outDir;
  std::filesystem::path tables;
  app.add_option("-o,--out", outDir, "folder for the eight track assets");
  app.add_option("--tables", tables, "write the double-zero wheel's number tables (C++) here");
  CLI11_PARSE(app, argc, argv);
  try {
    if (!outDir.empty()) std::filesystem::create_directories(outDir);
    for (int cells : {37, 38}) {
      for (BallType ball : {BallType::B18, BallType::B21}) {
        // Both speeds and the fitted tables come from this one store, which keeps the tables in
        // step with the assets written beside them.
        const tracks::MadeStore store = tracks::MakeStore(cells, ball);
        const RouletteType type = cells == 37 ? RouletteType::European : RouletteType::American;
        if (!outDir.empty()) {
          for (WheelSpeed speed : {WheelSpeed::FAST, WheelSpeed::SLOW}) {
            const auto& made = speed == WheelSpeed::FAST ? store.fast : store.slow;
            const auto path = outDir / TrackList::GetListFileName(type, ball, speed);
            if (!WriteFile(path, made.bytes)) {
              std::cerr << "palvrenco-tracks: cannot write " << path << "\n";
              return 1;
            }
          }
        }
        // The order of these tests matters: the source is made only for the double-zero B18 store.
        // It reads 40 rest places, while a B21 store holds 12.
        if (!tables.empty() && cells == 38 && ball == BallType::B18 &&
            !WriteFile(tables, tracks::DoubleZeroTablesSource(store))) {
          std::cerr << "palvrenco-tracks: cannot write " << tables << "\n";
          return 1;
        }
      }
    }
  } catch (const std::exception& e) {
    // Reached when a table cannot be fitted or the folder cannot be made. Assets written before
    // the exception stay on disk.
    std::cerr << "palvrenco-tracks: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
