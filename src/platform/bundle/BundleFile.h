#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kinds of asset a bundle file carries.
enum class AssetKind : std::uint8_t {
  Bytes = 0,     // raw bytes, handed out as they are
  Text = 1,      // UTF-8 text
  Template = 2,  // an object template as JSON (see TemplateData.h)
  Texture = 3,   // PNG or JPEG bytes
  Audio = 4,     // an audio clip's file bytes
  Manifest = 5,  // the bundle manifest as JSON (see AssetBundleManifest.h)
  Atlas = 6,     // named sprite rectangles over a texture entry, as JSON (see BundleAssets.h)
  Font = 7,      // a bitmap font's glyph table over a texture entry, as JSON (see BundleAssets.h)
};

struct BundleEntry {
  std::string name;
  AssetKind kind = AssetKind::Bytes;
  std::string bytes;
};

// The bundle file: "PVAB", a version byte (1), a 32-bit little-endian entry
// count, then per entry a kind byte, a 16-bit name length, the name, a
// 32-bit data length and the data. Names are unique within a file. Newer
// kinds only add kind numbers, so older files read as they always did.
struct BundleFile {
  static constexpr std::string_view kMagic = "PVAB";
  static constexpr std::uint8_t kVersion = 1;
  // Caps on what a file may claim, checked before anything is read.
  static constexpr std::size_t kMaxEntries = 65536;
  static constexpr std::size_t kMaxNameBytes = 1024;
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{512} << 20;

  std::vector<BundleEntry> entries;

  // Parses the bytes; nothing (and `error` says why) on anything malformed.
  static std::optional<BundleFile> Parse(std::span<const std::uint8_t> bytes, std::string& error);
  // Reads and parses a file; nothing on a missing, oversized or malformed file.
  static std::optional<BundleFile> Read(const std::string& path, std::string& error);
  std::string Serialize() const;
  // Writes atomically enough for tools and tests: a temporary file, then rename.
  bool Write(const std::string& path) const;
};

}  // namespace platform
