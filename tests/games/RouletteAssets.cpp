/*
 * Puts roulette track data into the built-in resources under "Tracks/", either the shipped files
 * read from disk or small lists assembled in memory.
 */
#include "RouletteAssets.h"

#include <filesystem>
#include <stdexcept>

#include "games/TrackStream.h"
#include "platform/engine/Resources.h"
#include "support/Files.h"

namespace roulettetest {

void RegisterShippedTracks() {
  for (const char* wheel : {"R37", "R38"}) {
    for (const char* ball : {"B18", "B21"}) {
      for (const char* speed : {"FAST", "SLOW"}) {
        const std::string name = std::string("Roulette") + wheel + ball + speed;
        const std::filesystem::path path = std::filesystem::path(PALVRENCO_TRACKS_DIR) / name;
        if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("no shipped track asset " + name);
        platform::Resources::RegisterText("Tracks/" + name, support::ReadFile(path));
      }
    }
  }
}

// The header is four floats, the start speed last, and then the count. The count is not compared
// with the records, so a test can announce more than it supplies.
void RegisterList(const std::string& name, const std::string& records, int count, float startSpeed) {
  TrackWriter w;
  for (float v : {2.1f, 0.3f, 0.0f, startSpeed}) w.WriteSingle(v);
  w.WriteInt32(count);
  platform::Resources::RegisterText("Tracks/" + name, w.Bytes() + records);
}

}  // namespace roulettetest
