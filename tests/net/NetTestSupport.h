#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/net/WebClient.h"
#include "platform/storage/Folders.h"
#include "support/FrameDriver.h"

namespace nettest {

// Runs frames, letting the sockets work between them, until `done` holds;
// bounded at about 20 s of real time.
inline bool FramesUntil(support::FrameDriver& driver, const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    platform::WebClient::Current().Wait(std::chrono::milliseconds(10));
    driver.step();
  }
  return done();
}

// The shell's game type as the chat handler reads it, by name: registered
// under the shell class's name (TestLayers.cpp), so these tests need no layer
// above the script layer. The values are the shell's game numbers.
struct GameTypeStandIn {
  enum GameType : int { none = 0, baccarat = 9, blackjack = 10, Slot = 17, Roulett = 21 };
  static inline int _gameType = none;
};

// Points the data folder somewhere for the test's life.
class DataFolder {
 public:
  explicit DataFolder(const std::filesystem::path& path) { platform::Folders::SetDataPath(path); }
  ~DataFolder() { platform::Folders::SetDataPath({}); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
};

}  // namespace nettest
