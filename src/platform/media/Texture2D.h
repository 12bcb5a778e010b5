#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Blitter.h"
#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

namespace platform {

enum class TextureFormat { Alpha8 = 1, ARGB32 = 5, RGB24 = 3, RGBA32 = 4 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// A picture held in memory: its size, its format and its pixels. Headless:
// nothing is uploaded anywhere; the pixels are kept as 8-bit red, green,
// blue and alpha whatever the nominal format, rows from the top.
class Texture2D final : public HostObject {
  PLATFORM_CLASS("Engine.Texture2D")

 public:
  // A texture of the given size, every pixel transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  // Replaces size and pixels with those of the PNG or JPEG image; false (the
  // texture unchanged, the reason in `error`) when the bytes are not one or
  // pass the decoder's limits.
  bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  // The pixels as a PNG file.
  std::vector<std::uint8_t> EncodeToPNG() const;

  // (x, y) from the top-left corner; transparent black outside the picture.
  Color GetPixel(int x, int y) const;
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // Whether every pixel is fully opaque, or fully transparent: found on the
  // first ask after the pixels change, so drawing can copy or skip it.
  bool opaque() const { return Alpha() == kOpaque; }
  bool clear() const { return Alpha() == kClear; }
  // The pixels as the screen's blitter reads them (no pixels: null rgba).
  Texels texels() const;

 private:
  enum AlphaKind : std::uint8_t { kUnknown, kOpaque, kClear, kMixed };
  AlphaKind Alpha() const;

  int width_;
  int height_;
  TextureFormat format_;
  bool mipmaps_;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  std::vector<std::uint8_t> rgba_;
  mutable AlphaKind alpha_ = kUnknown;
};

}  // namespace platform
