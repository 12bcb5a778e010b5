#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Pixels of a decoded image: 8-bit red, green, blue, alpha per pixel, rows
// from the top.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct ImageLimits {
  std::size_t maxBytes = std::size_t{32} << 20;     // encoded size
  int maxSide = 8192;                               // width and height each
  std::uint64_t maxPixels = std::uint64_t{1} << 24;  // width * height
};

// PNG and JPEG images from bytes and to PNG (stb_image, stb_image_write). The
// size is read from the image's header and checked against the limits before
// any pixel is decoded, so a small file that claims a huge picture costs
// nothing. Other formats stb could read are refused: only the two the client
// uses are accepted from outside. Safe on any thread.
class ImageCodec {
 public:
  // The pixels, or nothing with the reason in `error`.
  static std::optional<DecodedImage> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                            const ImageLimits& limits = {});
  // A PNG file of the pixels (rgba as in DecodedImage); empty on failure.
  static std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
};

}  // namespace platform
