#include "platform/archive/Base64.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

std::optional<std::string> Refuse(std::string* error, std::string why) {
  if (error != nullptr) *error = "malformed Base64: " + std::move(why);
  return std::nullopt;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t group = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string* error) {
  if (text.size() % 4 != 0) return Refuse(error, "length " + std::to_string(text.size()) + " is not a multiple of 4");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t data = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (k >= data) {
        group <<= 6;
        continue;  // the padding counted above
      }
      const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
      if (value < 0) {
        if (c == '=') return Refuse(error, "padding before the end at offset " + std::to_string(i + k));
        return Refuse(error, "bad character at offset " + std::to_string(i + k));
      }
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    // The bits past the last whole byte must be zero, as the encoder writes
    // them: "QR==" is not another spelling of "QQ==".
    if ((data == 2 && (group & 0xffff) != 0) || (data == 3 && (group & 0xff) != 0)) {
      return Refuse(error, "stray bits in the last character before the padding at offset " + std::to_string(i + data - 1));
    }
    out += static_cast<char>(group >> 16 & 0xff);
    if (data > 2) out += static_cast<char>(group >> 8 & 0xff);
    if (data > 3) out += static_cast<char>(group & 0xff);
  }
  return out;
}

}  // namespace platform
