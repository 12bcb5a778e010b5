#include "platform/archive/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace platform {
namespace {

// zlib counts in unsigned int; larger buffers are fed in slices.
constexpr std::size_t kSlice = UINT_MAX;

int WindowBits(DeflateFormat format) { return format == DeflateFormat::Gzip ? 15 + 16 : 15; }

const char* FormatName(DeflateFormat format) { return format == DeflateFormat::Gzip ? "gzip" : "zlib"; }

CodecResult Fail(DeflateFormat format, const std::string& why) {
  CodecResult result;
  result.error = std::string(FormatName(format)) + " stream: " + why;
  return result;
}

// Owns the inflate state so every early return releases it.
struct Inflater {
  z_stream stream{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

}  // namespace

std::string DeflateBytes(std::string_view data, DeflateFormat format, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  std::string out;
  out.resize(static_cast<std::size_t>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 64);
  auto* in = reinterpret_cast<const Bytef*>(data.data());
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (stream.avail_in == 0 && inLeft > 0) {
      const std::size_t take = std::min(inLeft, kSlice);
      stream.next_in = const_cast<Bytef*>(in);
      stream.avail_in = static_cast<uInt>(take);
      in += take;
      inLeft -= take;
    }
    if (produced == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min(out.size() - produced, kSlice);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    rc = deflate(&stream, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += room - stream.avail_out;
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      throw std::bad_alloc();
    }
  }
  deflateEnd(&stream);
  out.resize(produced);
  return out;
}

CodecResult InflateBytes(std::string_view data, DeflateFormat format, std::size_t maxOutput) {
  if (data.empty()) return Fail(format, "empty input");
  Inflater inflater;
  z_stream& stream = inflater.stream;
  if (inflateInit2(&stream, WindowBits(format)) != Z_OK) return Fail(format, "out of memory");
  inflater.ready = true;

  auto* in = reinterpret_cast<const Bytef*>(data.data());
  std::size_t inLeft = data.size();
  auto feed = [&] {
    if (stream.avail_in != 0 || inLeft == 0) return;
    const std::size_t take = std::min(inLeft, kSlice);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(take);
    in += take;
    inLeft -= take;
  };

  CodecResult result;
  std::string& out = result.data;
  // A guess from the usual ratios; the buffer grows (up to one byte past the
  // cap, which is how an over-long stream shows) as the output needs.
  const std::size_t limit = maxOutput == SIZE_MAX ? maxOutput : maxOutput + 1;
  out.resize(std::min(limit, std::max<std::size_t>(data.size() * 4, 64 * 1024)));
  std::size_t produced = 0;
  while (true) {
    feed();
    if (produced == out.size()) {
      if (produced >= limit) break;
      out.resize(std::min(limit, out.size() * 2));
    }
    const std::size_t room = std::min(out.size() - produced, kSlice);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    produced += room - stream.avail_out;
    if (produced > maxOutput) break;

    if (rc == Z_STREAM_END) {
      feed();
      // Gzip allows further members and (like the common tools) zero padding.
      std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
      if (rest.empty() && inLeft == 0) {
        out.resize(produced);
        result.ok = true;
        return result;
      }
      if (format == DeflateFormat::Gzip) {
        const bool zeros = inLeft == 0 && rest.find_first_not_of('\0') == std::string_view::npos;
        if (zeros) {
          out.resize(produced);
          result.ok = true;
          return result;
        }
        if (rest.size() >= 2 && static_cast<unsigned char>(rest[0]) == 0x1f && static_cast<unsigned char>(rest[1]) == 0x8b) {
          inflateReset(&stream);
          continue;
        }
      }
      return Fail(format, "unexpected bytes after the end of the stream");
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR) {
      // No progress: either the input ran out before the end, or the output
      // buffer is full and grows on the next turn.
      if (stream.avail_in == 0 && inLeft == 0) return Fail(format, "truncated (the input ends before the stream does)");
      continue;
    }
    if (rc == Z_NEED_DICT) return Fail(format, "needs a preset dictionary");
    if (rc == Z_MEM_ERROR) return Fail(format, "out of memory");
    return Fail(format, std::string("damaged data (") + (stream.msg != nullptr ? stream.msg : "unknown error") + ")");
  }
  return Fail(format, "inflates to more than " + std::to_string(maxOutput) + " bytes");
}

}  // namespace platform
