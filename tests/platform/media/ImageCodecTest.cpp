/*
 * Checks ImageCodec and Texture2D on small pictures made in memory. Pixels supplies RGBA bytes
 * that can be worked out by hand, which are then encoded as PNG by the codec itself or as JPEG by
 * stb. The codec tests cover decoding, damaged or oversized input and the limits a caller can set.
 * The texture tests check that a successful load replaces size, pixels and the opaque and clear
 * answers, and that a failed load keeps the old size.
 */
#include "platform/media/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Texture2D.h"

namespace platform {
namespace {

// A width x height picture whose pixels differ: red follows x, green y.
std::vector<std::uint8_t> Pixels(int width, int height) {
  std::vector<std::uint8_t> rgba;
  // Rows go top to bottom with four bytes a pixel, so pixel (2, 1) is 80, 40, 200, 255. The casts
  // wrap from 7 on: 7 x 40 = 280 is stored as 24.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40), 200, 255});
    }
  }
  return rgba;
}

std::vector<std::uint8_t> Jpeg(int width, int height) {
  std::vector<std::uint8_t> out;
  const std::vector<std::uint8_t> rgba = Pixels(width, height);
  // stb hands over the file in pieces through the callback, so each piece is appended to the
  // vector passed as context; assigning would keep only the last one.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                                 bytes, bytes + size);
      },
      &out, width, height, 4, rgba.data(), 95);
  return out;
}

TEST(ImageCodecTest, PngAndJpegDecodeToTheirSizeAndPixels) {
  const std::vector<std::uint8_t> rgba = Pixels(5, 3);
  const std::vector<std::uint8_t> png = ImageCodec::EncodePng(5, 3, rgba);
  ASSERT_FALSE(png.empty());
  std::string error;
  auto image = ImageCodec::Decode(png, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  // PNG is lossless, so the bytes must match exactly. JPEG is not, which is why only its
  // dimensions and buffer size are compared below.
  EXPECT_EQ(image->rgba, rgba);

  auto jpeg = ImageCodec::Decode(Jpeg(16, 8), &error);
  ASSERT_TRUE(jpeg) << error;
  EXPECT_EQ(jpeg->width, 16);
  EXPECT_EQ(jpeg->height, 8);
  EXPECT_EQ(jpeg->rgba.size(), 16u * 8u * 4u);
}

TEST(ImageCodecTest, BadBytesFailCleanlyAndHugeHeadersAreRefusedBeforeDecoding) {
  const std::vector<std::uint8_t> png = ImageCodec::EncodePng(4, 4, Pixels(4, 4));
  // The PNG signature and IHDR chunk take 8 + 25 = 33 bytes, so 40 leaves the size readable and
  // cuts into the chunk after it.
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
  // The header's size fields (IHDR width and height, big-endian) claim a
  // picture the file does not hold.
  auto claiming = [&png](std::uint32_t width, std::uint32_t height) {
    // Edits a copy, so png stays good for the other cases. Width starts at 16, after the 8-byte
    // signature, the chunk length and the chunk type; 9000 is written as 00 00 23 28. The chunk's
    // checksum is left as it was.
    std::vector<std::uint8_t> bytes = png;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
      bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
  };
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // The reason shows how far each file got. 4 x 4000 is within the default limits and fails only
  // in decoding, as the data holds 4 rows, while the two larger claims must be stopped by the
  // limit.
  const Case cases[] = {
      {"nothing", {}, "no image bytes"},
      {"text", text, "not a PNG or JPEG image"},
      {"a GIF", gif, "not a PNG or JPEG image"},
      {"a truncated PNG", truncated, "cannot decode"},
      {"a PNG claiming 9000 x 100", claiming(9000, 100), "more than the limit"},
      {"a PNG claiming 5000 x 5000", claiming(5000, 5000), "more than the limit"},
      {"a PNG claiming 4 x 4000", claiming(4, 4000), "cannot decode"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ImageCodec::Decode(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  ImageLimits small;
  // One byte below the real size, so the cap is missed by the smallest margin. The limits are
  // reset afterwards so that maxSide, 3 against a side of 4, is tested alone.
  small.maxBytes = png.size() - 1;
  EXPECT_FALSE(ImageCodec::Decode(png, nullptr, small));
  small = {};
  small.maxSide = 3;
  EXPECT_FALSE(ImageCodec::Decode(png, nullptr, small));
}

TEST(Texture2DTest, LoadImageTakesTheImagesSizeAndAFailureLeavesTheTexture) {
  Texture2D texture(256, 256, TextureFormat::ARGB32, false);
  EXPECT_EQ(texture.width(), 256);
  EXPECT_EQ(texture.rgba().size(), 256u * 256u * 4u);
  ASSERT_TRUE(texture.LoadImage(ImageCodec::EncodePng(5, 3, Pixels(5, 3))));
  EXPECT_EQ(texture.width(), 5);
  EXPECT_EQ(texture.height(), 3);
  // Expects 2 x 40 and 1 x 40 over 255. Row 1 is the middle of three, so this check reads the same
  // whether rows count from the top or the bottom.
  const Color pixel = texture.GetPixel(2, 1);
  EXPECT_FLOAT_EQ(pixel.r, 80 / 255.0f);
  EXPECT_FLOAT_EQ(pixel.g, 40 / 255.0f);
  // Column 5 is one past the last, and reading there gives a fully clear colour.
  EXPECT_EQ(texture.GetPixel(5, 0), (Color{0, 0, 0, 0}));

  std::string error;
  const std::vector<std::uint8_t> junk = {1, 2, 3};
  EXPECT_FALSE(texture.LoadImage(junk, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(texture.width(), 5);
  EXPECT_EQ(ImageCodec::Decode(texture.EncodeToPNG())->rgba, texture.rgba());
}

// Drawing copies opaque textures and skips clear ones on what the texture
// remembers, so a new picture must replace what it remembered.
TEST(Texture2DTest, WhetherItIsOpaqueOrClearFollowsItsPixels) {
  Texture2D texture(2, 1);
  EXPECT_TRUE(texture.clear());
  EXPECT_FALSE(texture.opaque());
  ASSERT_TRUE(texture.LoadImage(ImageCodec::EncodePng(2, 1, std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255})));
  EXPECT_TRUE(texture.opaque());
  EXPECT_FALSE(texture.clear());
  // Alpha 254 in a single pixel is enough to end opaque, yet the picture is not clear either: both
  // answers can be false at once.
  ASSERT_TRUE(texture.LoadImage(ImageCodec::EncodePng(2, 1, std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 254})));
  EXPECT_FALSE(texture.opaque());
  EXPECT_FALSE(texture.clear());
}

}  // namespace
}  // namespace platform
