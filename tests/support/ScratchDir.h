#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// A fresh folder under /tmp for one test, removed with everything in it when
// the test ends.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view name = "palvrenco-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace support
