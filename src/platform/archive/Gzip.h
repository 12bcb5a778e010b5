#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/archive/Deflate.h"

namespace platform {

// gzip (RFC 1952) of whole buffers.
class Gzip {
 public:
  // One gzip member holding all of `data`.
  static std::string Compress(std::string_view data, int level = -1) {
    return DeflateBytes(data, DeflateFormat::Gzip, level);
  }
  // All members of the stream, concatenated; errors as for InflateBytes.
  static CodecResult Decompress(std::string_view data, std::size_t maxOutput = kDefaultMaxInflatedBytes) {
    return InflateBytes(data, DeflateFormat::Gzip, maxOutput);
  }
};

}  // namespace platform
