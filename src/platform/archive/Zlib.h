#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/archive/Deflate.h"

namespace platform {

// zlib format (RFC 1950) of whole buffers.
class Zlib {
 public:
  static std::string Compress(std::string_view data, int level = -1) {
    return DeflateBytes(data, DeflateFormat::Zlib, level);
  }
  // Errors as for InflateBytes; a gzip stream is not zlib format and is refused.
  static CodecResult Decompress(std::string_view data, std::size_t maxOutput = kDefaultMaxInflatedBytes) {
    return InflateBytes(data, DeflateFormat::Zlib, maxOutput);
  }
};

}  // namespace platform
