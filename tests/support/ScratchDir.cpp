#include "support/ScratchDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace support {

ScratchDir::ScratchDir(std::string_view name) {
  std::string pattern = "/tmp/" + std::string(name) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace support
