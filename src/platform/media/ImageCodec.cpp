#include "platform/media/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>

namespace platform {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool IsPngOrJpeg(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  return StartsWith(bytes, kPng) || StartsWith(bytes, kJpeg);
}

std::optional<DecodedImage> Fail(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

}  // namespace

std::optional<DecodedImage> ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error,
                                               const ImageLimits& limits) {
  if (bytes.empty()) return Fail(error, "no image bytes");
  if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return Fail(error, "the image is larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
  if (!IsPngOrJpeg(bytes)) return Fail(error, "not a PNG or JPEG image");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    const char* reason = stbi_failure_reason();
    return Fail(error, std::string("unreadable image header: ") + (reason != nullptr ? reason : "unknown"));
  }
  if (width <= 0 || height <= 0) return Fail(error, "the image has no pixels");
  if (width > limits.maxSide || height > limits.maxSide ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
    return Fail(error, "the image is " + std::to_string(width) + " by " + std::to_string(height) +
                           " pixels, more than the limit");
  }
  int gotWidth = 0;
  int gotHeight = 0;
  std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(data, length, &gotWidth, &gotHeight, &channels, 4));
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return Fail(error, std::string("cannot decode the image: ") + (reason != nullptr ? reason : "unknown"));
  }
  if (gotWidth != width || gotHeight != height) return Fail(error, "the image's size differs from its header");
  DecodedImage image;
  image.width = width;
  image.height = height;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  image.rgba.assign(pixels.get(), pixels.get() + size);
  return image;
}

std::vector<std::uint8_t> ImageCodec::EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 || width > INT_MAX / 4 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return {};
  }
  std::vector<std::uint8_t> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) return {};
  return png;
}

}  // namespace platform
