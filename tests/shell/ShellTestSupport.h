#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/AndroidHost.h"
#include "platform/host/ScriptedAndroidHost.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"

namespace shelltest {

// A private data folder, packaged folder and settings file for one test, and
// a scripted host in place of the Linux one; everything is put back after.
class Sandbox {
 public:
  Sandbox()
      : root_(std::filesystem::temp_directory_path() /
              ("shell-test-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))),
        host_(std::make_shared<platform::ScriptedAndroidHost>()) {
    std::filesystem::create_directories(root_ / "data");
    platform::Folders::MarkFolder(root_ / "data");  // as the client marks a data folder it makes
    std::filesystem::create_directories(root_ / "package");
    platform::Folders::SetDataPath(root_ / "data");
    platform::Folders::SetPackagePath(root_ / "package");
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(root_ / "settings.json"));
    platform::AndroidHost::SetCurrent(host_);
  }
  ~Sandbox() {
    platform::AndroidHost::SetCurrent(nullptr);
    platform::Settings::SetCurrent(nullptr);
    platform::Folders::SetDataPath({});
    platform::Folders::SetPackagePath({});
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  platform::ScriptedAndroidHost& host() { return *host_; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path package() const { return root_ / "package"; }

 private:
  static inline int next_ = 0;
  std::filesystem::path root_;
  std::shared_ptr<platform::ScriptedAndroidHost> host_;
};

}  // namespace shelltest
