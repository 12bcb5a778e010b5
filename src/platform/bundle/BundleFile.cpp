/*
 * Converts bundle bytes to entries and back. Parse walks the input once, front to back, through a
 * bounds-checked Reader and gives up at the first thing that does not fit, so a caller gets a
 * whole bundle or an error text. Read wraps Parse with file checks and puts the path in front of
 * its errors. Serialize lays the same fields out in the same order, and Write puts that result on
 * disk, so a change to the layout has to be made in Parse and Serialize together.
 */
#include "platform/bundle/BundleFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace platform {

namespace {

// A cursor over borrowed bytes: it copies nothing, so the spans it hands out last no longer than
// the input. at_ never passes the end, which keeps the subtraction in remaining() from wrapping.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t remaining() const { return bytes_.size() - at_; }
  // Compares n with what is left instead of adding it to at_, so a huge length read from the data
  // cannot overflow the check. On failure neither the cursor nor out changes.
  bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (n > remaining()) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool U8(std::uint8_t& out) {
    std::span<const std::uint8_t> b;
    if (!Take(1, b)) return false;
    out = b[0];
    return true;
  }
  bool U16(std::uint16_t& out) {
    std::span<const std::uint8_t> b;
    if (!Take(2, b)) return false;
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(std::uint32_t& out) {
    std::span<const std::uint8_t> b;
    if (!Take(4, b)) return false;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    out = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::optional<BundleFile> BundleFile::Parse(std::span<const std::uint8_t> bytes, std::string& error) {
  Reader in(bytes);
  std::span<const std::uint8_t> magic;
  std::uint8_t version = 0;
  std::uint32_t count = 0;
  if (!in.Take(kMagic.size(), magic) || std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) != kMagic) {
    error = "not a bundle file";
    return std::nullopt;
  }
  if (!in.U8(version) || version != kVersion) {
    error = "unknown bundle file version";
    return std::nullopt;
  }
  // Each entry takes at least 7 bytes, so the count is bounded by what remains too.
  if (!in.U32(count) || count > kMaxEntries || count > in.remaining() / 7) {
    error = "bad entry count";
    return std::nullopt;
  }
  // The count has passed its limits by now, so it is fit to size the reservation.
  BundleFile file;
  file.entries.reserve(count);
  std::set<std::string, std::less<>> names;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t kind = 0;
    std::uint16_t nameLength = 0;
    std::uint32_t size = 0;
    std::span<const std::uint8_t> name;
    std::span<const std::uint8_t> data;
    // Font is the highest kind accepted. A kind added after it in AssetKind is refused until this
    // bound moves too.
    if (!in.U8(kind) || kind > static_cast<std::uint8_t>(AssetKind::Font)) {
      error = "bad asset kind in entry " + std::to_string(i);
      return std::nullopt;
    }
    // The checks run left to right: the length is read, then judged, and then that many bytes are
    // taken. An empty name is refused.
    if (!in.U16(nameLength) || nameLength == 0 || nameLength > kMaxNameBytes || !in.Take(nameLength, name)) {
      error = "bad asset name in entry " + std::to_string(i);
      return std::nullopt;
    }
    // A size of 0 is accepted and gives an entry with empty bytes.
    if (!in.U32(size) || !in.Take(size, data)) {
      error = "asset data runs past the end in entry " + std::to_string(i);
      return std::nullopt;
    }
    BundleEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    entry.kind = static_cast<AssetKind>(kind);
    entry.bytes.assign(reinterpret_cast<const char*>(data.data()), data.size());
    if (!names.insert(entry.name).second) {
      error = "the asset name '" + entry.name + "' appears twice";
      return std::nullopt;
    }
    file.entries.push_back(std::move(entry));
  }
  // The entries must use up the input exactly; one extra byte fails the whole parse.
  if (in.remaining() != 0) {
    error = "trailing bytes after the last entry";
    return std::nullopt;
  }
  return file;
}

std::optional<BundleFile> BundleFile::Read(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The size means nothing when ec is set, so the error is tested before anything uses it.
  // Directories and other non-regular files end here as well.
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = path + " is too large";
    return std::nullopt;
  }
  std::ifstream stream(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // An empty file skips the read and goes on to Parse, which rejects it for lacking the magic.
  if (!stream || (!bytes.empty() && !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  auto parsed = Parse(bytes, error);
  if (!parsed) error = path + ": " + error;
  return parsed;
}

std::string BundleFile::Serialize() const {
  std::string out(kMagic);
  out.push_back(static_cast<char>(kVersion));
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const BundleEntry& entry : entries) {
    out.push_back(static_cast<char>(entry.kind));
    PutU16(out, static_cast<std::uint16_t>(entry.name.size()));
    out += entry.name;
    PutU32(out, static_cast<std::uint32_t>(entry.bytes.size()));
    out += entry.bytes;
  }
  return out;
}

bool BundleFile::Write(const std::string& path) const {
  const std::string temporary = path + ".tmp";
  {
    // The inner scope closes the stream before the rename. A failed write or flush returns before
    // that point, leaving an existing file at path as it was.
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    const std::string bytes = Serialize();
    if (!stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !stream.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace platform
