#include "platform/media/Texture2D.h"

#include <algorithm>
#include <utility>

#include "platform/media/ImageCodec.h"

namespace platform {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), mipmaps_(mipChain) {
  const ImageLimits limits;
  if (width_ > limits.maxSide || height_ > limits.maxSide) width_ = height_ = 0;  // no such picture is kept
  rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* error) {
  std::optional<DecodedImage> image = ImageCodec::Decode(bytes, error);
  if (!image) return false;
  width_ = image->width;
  height_ = image->height;
  rgba_ = std::move(image->rgba);
  alpha_ = kUnknown;
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return ImageCodec::EncodePng(width_, height_, rgba_); }

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {rgba_[at] / 255.0f, rgba_[at + 1] / 255.0f, rgba_[at + 2] / 255.0f, rgba_[at + 3] / 255.0f};
}

Texels Texture2D::texels() const {
  if (width_ <= 0 || height_ <= 0) return {};
  return {rgba_.data(), width_, height_, opaque(), clear()};
}

Texture2D::AlphaKind Texture2D::Alpha() const {
  if (alpha_ != kUnknown) return alpha_;
  // The smallest and largest alpha, branch-free so the scan stays cheap.
  std::uint8_t low = 255, high = 0;
  for (std::size_t at = 3; at < rgba_.size(); at += 4) {
    low = std::min(low, rgba_[at]);
    high = std::max(high, rgba_[at]);
  }
  alpha_ = rgba_.empty() ? kMixed : low == 255 ? kOpaque : high == 0 ? kClear : kMixed;
  return alpha_;
}

}  // namespace platform
