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

// Points the data folder somewhere for the test's life.
class DataFolder {
 public:
  explicit DataFolder(const std::filesystem::path& path) { platform::Folders::SetDataPath(path); }
  ~DataFolder() { platform::Folders::SetDataPath({}); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
};

}  // namespace nettest
