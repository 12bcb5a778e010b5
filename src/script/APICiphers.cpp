// The facade's hashes and its two RC4 forms.

#include <utf8cpp/utf8.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Util.h"
#include "platform/native/Digest.h"
#include "script/API.h"

namespace {

// The standard RC4 key schedule: a permutation of 0 .. kLen-1 keyed by the
// bytes of pass; kLen zero bytes when kLen is 0 or less.
std::vector<std::uint8_t> GetKey(std::string_view pass, int kLen) {
  if (kLen <= 0) return {};
  std::vector<std::uint8_t> box(static_cast<std::size_t>(kLen));
  for (int i = 0; i < kLen; ++i) box[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  if (pass.empty()) return box;
  int j = 0;
  for (int i = 0; i < kLen; ++i) {
    const auto at = static_cast<std::size_t>(i);
    j = (j + box[at] + static_cast<std::uint8_t>(pass[at % pass.size()])) % kLen;
    std::swap(box[at], box[static_cast<std::size_t>(j)]);
  }
  return box;
}

std::u16string Utf16(std::string_view text, const char* what) {
  if (!utf8::is_valid(text.begin(), text.end())) {
    throw std::invalid_argument(std::string("RC4: the ") + what + " is not UTF-8 text");
  }
  std::u16string units;
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
  return units;
}

}  // namespace

std::string API::HashToMD5Hex(std::string_view sourceStr) { return Util::md5(sourceStr); }

std::string API::MD5(std::string_view source) {
  // Each digest byte as two lowercase digits: the same text HashToMD5Hex gives.
  return platform::Md5Hex(source);
}

std::string API::MD5File(const std::string& file) { return Util::md5file(file); }

std::string API::RC4(const std::optional<std::string>& input, const std::optional<std::string>& key) {
  if (!input) throw std::invalid_argument("RC4: the input is missing");
  if (!key || key->empty()) throw std::invalid_argument("RC4: the key is missing or empty");
  const std::u16string keyUnits = Utf16(*key, "key");
  std::u16string units = Utf16(*input, "input");
  std::array<std::uint8_t, 256> box{};
  for (int i = 0; i < 256; ++i) box[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  unsigned j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = (j + keyUnits[i % keyUnits.size()] + box[i]) % 256;
    std::swap(box[i], box[j]);
  }
  // j runs on from the key schedule, and the first i is 0.
  for (std::size_t n = 0; n < units.size(); ++n) {
    const std::size_t i = n % 256;
    j = (j + box[i]) % 256;
    std::swap(box[i], box[j]);
    units[n] = static_cast<char16_t>(units[n] ^ box[(box[i] + box[j]) % 256]);
  }
  // The XOR keeps the high byte of every unit, so surrogate pairs stay pairs.
  std::string out;
  out.reserve(input->size());
  utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
  return out;
}

std::optional<platform::ByteVector> API::RC4(const std::optional<platform::ByteVector>& data,
                                             const std::optional<std::string>& pass) {
  if (!data || !pass) return std::nullopt;
  if (pass->empty()) throw std::invalid_argument("RC4: the pass is empty");
  std::vector<std::uint8_t> box = GetKey(*pass, 256);
  platform::ByteVector out(data->size());
  std::size_t i = 0;
  std::size_t j = 0;
  for (std::size_t n = 0; n < data->size(); ++n) {
    i = (i + 1) % 256;
    j = (j + box[i]) % 256;
    std::swap(box[i], box[j]);
    out[n] = static_cast<std::uint8_t>((*data)[n] ^ box[(box[i] + box[j]) % 256]);
  }
  return out;
}
