#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The result of a whole-buffer decode: the bytes, or why the input was refused.
struct CodecResult {
  bool ok = false;
  std::string data;   // the decoded bytes when ok
  std::string error;  // a readable reason when not ok
  explicit operator bool() const { return ok; }
};

// The deflate family shared by Gzip and Zlib.
enum class DeflateFormat {
  Zlib,  // RFC 1950: two-byte header, deflate data, Adler-32 trailer
  Gzip,  // RFC 1952: one or more members, each with a CRC-32 and size trailer
};

// Inflated output is bounded so that a small hostile stream cannot exhaust memory.
inline constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t{256} << 20;

// Compresses the whole buffer as one stream of the format. `level` is zlib's
// (0 to 9, or -1 for its default). Runs out of memory only by std::bad_alloc.
std::string DeflateBytes(std::string_view data, DeflateFormat format, int level = -1);

// Inflates a whole stream. A damaged, truncated or wrong-format stream, bytes
// after its end, or more than `maxOutput` inflated bytes give an error, never
// an exception and never partial data.
CodecResult InflateBytes(std::string_view data, DeflateFormat format,
                         std::size_t maxOutput = kDefaultMaxInflatedBytes);

}  // namespace platform
