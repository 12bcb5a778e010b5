#include "core/Util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/Configs.h"
#include "core/StringTools.h"
#include "platform/archive/Base64.h"
#include "platform/archive/Gzip.h"
#include "platform/archive/Zip.h"
#include "platform/archive/Zlib.h"
#include "platform/engine/ErrorText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/native/Digest.h"
#include "platform/net/WebClient.h"
#include "platform/runtime/HeldTable.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"

namespace {

namespace fs = std::filesystem;

// ---- Unicode numbers (general categories Nd, Nl and No, Unicode 14)

struct CodeRange {
  char32_t first;
  char32_t last;
};

constexpr CodeRange kNumberRanges[] = {
    {0x0030, 0x0039},   {0x00B2, 0x00B3},   {0x00B9, 0x00B9},   {0x00BC, 0x00BE},   {0x0660, 0x0669},
    {0x06F0, 0x06F9},   {0x07C0, 0x07C9},   {0x0966, 0x096F},   {0x09E6, 0x09EF},   {0x09F4, 0x09F9},
    {0x0A66, 0x0A6F},   {0x0AE6, 0x0AEF},   {0x0B66, 0x0B6F},   {0x0B72, 0x0B77},   {0x0BE6, 0x0BF2},
    {0x0C66, 0x0C6F},   {0x0C78, 0x0C7E},   {0x0CE6, 0x0CEF},   {0x0D58, 0x0D5E},   {0x0D66, 0x0D78},
    {0x0DE6, 0x0DEF},   {0x0E50, 0x0E59},   {0x0ED0, 0x0ED9},   {0x0F20, 0x0F33},   {0x1040, 0x1049},
    {0x1090, 0x1099},   {0x1369, 0x137C},   {0x16EE, 0x16F0},   {0x17E0, 0x17E9},   {0x17F0, 0x17F9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19DA},   {0x1A80, 0x1A89},   {0x1A90, 0x1A99},
    {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},   {0x1C50, 0x1C59},   {0x2070, 0x2070},
    {0x2074, 0x2079},   {0x2080, 0x2089},   {0x2150, 0x2182},   {0x2185, 0x2189},   {0x2460, 0x249B},
    {0x24EA, 0x24FF},   {0x2776, 0x2793},   {0x2CFD, 0x2CFD},   {0x3007, 0x3007},   {0x3021, 0x3029},
    {0x3038, 0x303A},   {0x3192, 0x3195},   {0x3220, 0x3229},   {0x3248, 0x324F},   {0x3251, 0x325F},
    {0x3280, 0x3289},   {0x32B1, 0x32BF},   {0xA620, 0xA629},   {0xA6E6, 0xA6EF},   {0xA830, 0xA835},
    {0xA8D0, 0xA8D9},   {0xA900, 0xA909},   {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},
    {0xABF0, 0xABF9},   {0xFF10, 0xFF19},   {0x10107, 0x10133}, {0x10140, 0x10178}, {0x1018A, 0x1018B},
    {0x102E1, 0x102FB}, {0x10320, 0x10323}, {0x10341, 0x10341}, {0x1034A, 0x1034A}, {0x103D1, 0x103D5},
    {0x104A0, 0x104A9}, {0x10858, 0x1085F}, {0x10879, 0x1087F}, {0x108A7, 0x108AF}, {0x108FB, 0x108FF},
    {0x10916, 0x1091B}, {0x109BC, 0x109BD}, {0x109C0, 0x109CF}, {0x109D2, 0x109FF}, {0x10A40, 0x10A48},
    {0x10A7D, 0x10A7E}, {0x10A9D, 0x10A9F}, {0x10AEB, 0x10AEF}, {0x10B58, 0x10B5F}, {0x10B78, 0x10B7F},
    {0x10BA9, 0x10BAF}, {0x10CFA, 0x10CFF}, {0x10D30, 0x10D39}, {0x10E60, 0x10E7E}, {0x10F1D, 0x10F26},
    {0x10F51, 0x10F54}, {0x10FC5, 0x10FCB}, {0x11052, 0x1106F}, {0x110F0, 0x110F9}, {0x11136, 0x1113F},
    {0x111D0, 0x111D9}, {0x111E1, 0x111F4}, {0x112F0, 0x112F9}, {0x11450, 0x11459}, {0x114D0, 0x114D9},
    {0x11650, 0x11659}, {0x116C0, 0x116C9}, {0x11730, 0x1173B}, {0x118E0, 0x118F2}, {0x11950, 0x11959},
    {0x11C50, 0x11C6C}, {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x11FC0, 0x11FD4}, {0x12400, 0x1246E},
    {0x16A60, 0x16A69}, {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x16B5B, 0x16B61}, {0x16E80, 0x16E96},
    {0x1D2E0, 0x1D2F3}, {0x1D360, 0x1D378}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149}, {0x1E2F0, 0x1E2F9},
    {0x1E8C7, 0x1E8CF}, {0x1E950, 0x1E959}, {0x1EC71, 0x1ECAB}, {0x1ECAD, 0x1ECAF}, {0x1ECB1, 0x1ECB4},
    {0x1ED01, 0x1ED2D}, {0x1ED2F, 0x1ED3D}, {0x1F100, 0x1F10C}, {0x1FBF0, 0x1FBF9},
};

bool IsUnicodeNumber(char32_t c) {
  const auto* end = std::end(kNumberRanges);
  const auto* it = std::upper_bound(std::begin(kNumberRanges), end, c,
                                    [](char32_t value, const CodeRange& range) { return value < range.first; });
  return it != std::begin(kNumberRanges) && c <= std::prev(it)->last;
}

// ---- Text decoding

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  utf8::append(static_cast<utf8::uint32_t>(c), std::back_inserter(out));
}

// The bytes as UTF-8, each malformed sequence read as U+FFFD.
std::string Utf8Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

std::string Utf16Text(std::string_view bytes, bool bigEndian) {
  std::string text;
  auto unit = [&](std::size_t at) {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t high = unit(i);
    if (high >= 0xD800 && high <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendCodePoint(text, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendCodePoint(text, high);  // a lone surrogate becomes U+FFFD
  }
  if (i < bytes.size()) AppendCodePoint(text, kReplacement);
  return text;
}

std::string Utf32Text(std::string_view bytes, bool bigEndian) {
  std::string text;
  std::size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(bigEndian ? k : 3 - k)]);
      c = (c << 8) | byte;
    }
    AppendCodePoint(text, c);
  }
  if (i < bytes.size()) AppendCodePoint(text, kReplacement);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A file's bytes as text, honouring a byte-order mark.
std::string DecodeFileText(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return Utf8Text(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return Utf32Text(bytes.substr(4), false);
  if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return Utf32Text(bytes.substr(4), true);
  if (StartsWith(bytes, "\xFF\xFE"sv)) return Utf16Text(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF"sv)) return Utf16Text(bytes.substr(2), true);
  return Utf8Text(bytes);
}

// ---- Number conversions, as the invariant culture reads and rounds them

// Rounds to the nearest integer, exact halves to the even neighbour, whatever
// the floating-point rounding mode.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) return floor + 1;
  return floor;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Inputs quoted in errors are cut: a number text or a path may be megabytes.
std::string Quoted(std::string_view text) { return platform::QuoteInput(text); }

// An integer text: white space around, an optional sign, decimal digits.
template <class Int>
Int ParseInteger(std::string_view original) {
  std::string_view text = TrimBlanks(original);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw std::invalid_argument("Input string was not in a correct format: " + Quoted(original));
  }
  // Parsed as its magnitude's negative, so the most negative value fits.
  Int value = 0;
  for (char c : text) {
    const Int digit = static_cast<Int>(c - '0');
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) {
      throw std::out_of_range("Value was either too large or too small: " + Quoted(original));
    }
    value = static_cast<Int>(value * 10 - digit);
  }
  if (!negative) {
    if (value == std::numeric_limits<Int>::min()) {
      throw std::out_of_range("Value was either too large or too small: " + Quoted(original));
    }
    value = static_cast<Int>(-value);
  }
  return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A number text: white space around, an optional sign, digits with ","
// between them in the integer part, an optional fraction and exponent; or
// "Infinity" or "NaN".
float ParseFloat(std::string_view original) {
  std::string_view text = TrimBlanks(original);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (EqualsNoCase(text, "infinity")) {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  if (EqualsNoCase(text, "nan")) return std::numeric_limits<float>::quiet_NaN();
  auto malformed = [&] {
    return std::invalid_argument("Input string was not in a correct format: " + Quoted(original));
  };
  std::string plain;
  std::size_t i = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      digits = true;
    } else if (c == ',' && digits) {
      continue;  // a group separator
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    plain += text[i++];
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      plain += text[i];
      digits = true;
    }
  }
  if (!digits) throw malformed();
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    const std::size_t exponentStart = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) plain += text[i];
    if (i == exponentStart) throw malformed();
  }
  if (i != text.size()) throw malformed();
  const char* first = plain.data();
  const char* last = plain.data() + plain.size();
  float value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large is out of range.
    double wide = 0;
    const bool tiny = std::from_chars(first, last, wide).ec == std::errc()
                          ? std::fabs(wide) < 1
                          : plain.find("e-") != std::string::npos || plain.find("E-") != std::string::npos;
    if (!tiny) throw std::out_of_range("Value was either too large or too small for a Single: " + Quoted(original));
    value = 0;
  } else if (error != std::errc() || end != last) {
    throw malformed();
  }
  return negative ? -value : value;
}

std::string KindName(const platform::Value& value) { return std::string(platform::Value::TypeName(value.type())); }

std::string KeyKindName(const platform::DictKey& key) {
  switch (key.kind()) {
    case platform::DictKey::Kind::Integer: return "an integer";
    case platform::DictKey::Kind::Number: return "a number";
    case platform::DictKey::Kind::Flag: return "a boolean";
    default: return "a text";
  }
}

// A double rounded (halves to even) to a whole number inside [low, high].
template <class Int>
Int RoundToInteger(double value, const platform::Value& original) {
  const double rounded = RoundHalfEven(value);
  // Both bounds are powers of two, exact as doubles: [-2^(n-1), 2^(n-1)).
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double high = -low;
  if (!(rounded >= low && rounded < high)) {
    throw std::out_of_range("Value was either too large or too small: " + original.ToString());
  }
  return static_cast<Int>(rounded);
}

template <class Int>
Int ToInteger(const platform::Value& o) {
  using Type = platform::Value::Type;
  if (o.IsNull()) return 0;
  switch (o.type()) {
    case Type::Bool:
      return o.AsBool() ? 1 : 0;
    case Type::Int8:
    case Type::UInt8:
    case Type::Int16:
    case Type::UInt16:
    case Type::Int32:
    case Type::UInt32:
    case Type::Int64: {
      const std::int64_t value = o.AsInt();
      if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        throw std::out_of_range("Value was either too large or too small: " + o.ToString());
      }
      return static_cast<Int>(value);
    }
    case Type::UInt64: {
      const auto value = static_cast<std::uint64_t>(o.AsInt());
      if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        throw std::out_of_range("Value was either too large or too small: " + o.ToString());
      }
      return static_cast<Int>(value);
    }
    case Type::Float:
    case Type::Double:
      return RoundToInteger<Int>(o.AsDouble(), o);
    case Type::Text:
      return ParseInteger<Int>(o.AsText());
    default:
      throw std::invalid_argument("cannot convert a " + KindName(o) + " to an integer");
  }
}

// ---- Files

std::string ReadFileOrThrow(const std::string& path, std::string_view member) {
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) throw std::runtime_error(std::string(member) + ": cannot read " + Quoted(path));
  return std::move(*bytes);
}

// A blocking-read address for a path: local absolute paths become "file://"
// addresses ("%" escaped, so that the file name reads back as it is).
std::string BlockingReadAddress(const std::string& path) {
  if (path.empty() || path.front() != '/') return path;
  std::string url = "file://";
  for (char c : path) {
    if (c == '%') {
      url += "%25";
    } else {
      url += c;
    }
  }
  return url;
}

}  // namespace

// ---- Folders and platform

std::string Util::GetDataPath() { return platform::Folders::DataPathText(); }

std::string Util::AppContentPath() { return platform::Folders::PackagePath().string(); }

std::string Util::LuaPath(std::string_view name) {
  std::string path = GetDataPath() + "/lua/" + std::string(name);
  if (!name.ends_with(".lua")) path += ".lua";
  return path;
}

std::string Util::GetFileText(const std::string& path) { return DecodeFileText(ReadFileOrThrow(path, "GetFileText")); }

// ---- Per-user saved settings

std::string Util::GetKey(std::string_view key) { return Configs::AppPrefix + Configs::UserId + "_" + std::string(key); }

int Util::GetInt(std::string_view key) { return platform::Settings::Current().GetInt(GetKey(key), 0); }

void Util::SetInt(std::string_view key, int value) {
  const std::string name = GetKey(key);
  platform::Settings& settings = platform::Settings::Current();
  settings.DeleteKey(name);
  settings.SetInt(name, value);
}

std::string Util::GetString(std::string_view key) { return platform::Settings::Current().GetString(GetKey(key), ""); }

void Util::SetString(std::string_view key, std::string_view value) {
  const std::string name = GetKey(key);
  platform::Settings& settings = platform::Settings::Current();
  settings.DeleteKey(name);
  settings.SetString(name, value);
}

bool Util::HasKey(std::string_view key) { return platform::Settings::Current().HasKey(GetKey(key)); }

void Util::RemoveData(std::string_view key) { platform::Settings::Current().DeleteKey(GetKey(key)); }

// ---- Conversions

std::int32_t Util::Int(const platform::Value& o) { return ToInteger<std::int32_t>(o); }

std::int64_t Util::Long(const platform::Value& o) { return ToInteger<std::int64_t>(o); }

float Util::Float(const platform::Value& o) {
  using Type = platform::Value::Type;
  float single = 0;
  if (o.IsNull()) return 0;
  switch (o.type()) {
    case Type::Bool:
      single = o.AsBool() ? 1.0f : 0.0f;
      break;
    case Type::UInt64:
      single = static_cast<float>(static_cast<std::uint64_t>(o.AsInt()));
      break;
    case Type::Text:
      single = ParseFloat(o.AsText());
      break;
    default:
      if (!o.IsNumber()) throw std::invalid_argument("cannot convert a " + KindName(o) + " to a number");
      single = o.IsInteger() ? static_cast<float>(o.AsInt()) : static_cast<float>(o.AsDouble());
  }
  // Two decimal places in double precision, as the scripts' numbers expect.
  double value = single;
  if (std::fabs(value) < 1e16) value = RoundHalfEven(value * 100) / 100;
  return static_cast<float>(value);
}

int Util::Random(int min, int max) { return platform::Random::Range(min, max); }

float Util::Random(float min, float max) { return platform::Random::Range(min, max); }

std::string Util::Uid(std::string_view uid) {
  const std::size_t last = uid.rfind('_');
  return std::string(last == std::string_view::npos ? uid : uid.substr(last + 1));
}

std::int64_t Util::GetTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

bool Util::IsNumeric(const platform::Value& str) {
  if (str.IsNull()) return false;
  if (!str.IsText()) throw std::invalid_argument("IsNumeric: a " + KindName(str) + " is not a text");
  const std::string& text = str.AsText();
  if (text.empty()) return false;
  auto it = text.begin();
  while (it != text.end()) {
    char32_t c = 0;
    try {
      c = static_cast<char32_t>(utf8::next(it, text.end()));
    } catch (const utf8::exception&) {
      return false;
    }
    if (!IsUnicodeNumber(c)) return false;
  }
  return true;
}

bool Util::IsNumber(std::string_view strNumber) {
  return std::all_of(strNumber.begin(), strNumber.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Texts and digests

std::string Util::Encode(std::string_view message) { return platform::Base64::Encode(message); }

std::string Util::Decode(std::string_view message) {
  std::string compact;
  compact.reserve(message.size());
  for (char c : message) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  std::string error;
  std::optional<std::string> bytes = platform::Base64::Decode(compact, &error);
  if (!bytes) throw std::invalid_argument("Decode: " + error);
  return Utf8Text(*bytes);
}

std::string Util::md5(std::string_view source) { return platform::Md5Hex(source); }

std::string Util::md5file(const std::string& file) {
  auto fail = [](const std::string& why) { return std::runtime_error("md5file() fail, error:" + why); };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail("cannot open " + Quoted(file) + ": " + platform::ErrnoText(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) throw fail("cannot start an MD5 digest");
  // Large reads keep the digest, not the system calls, the bulk of the work.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
  while (true) {
    const ssize_t got = ::read(fd, buffer.get(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw fail("cannot read " + Quoted(file) + ": " + platform::ErrnoText(errno));
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(got)) != 1) {
      throw fail("the MD5 digest failed");
    }
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) throw fail("the MD5 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

platform::Value Util::urlDecode(const platform::Value& str) {
  if (str.IsNull()) return {};
  if (!str.IsText()) throw std::invalid_argument("urlDecode: a " + KindName(str) + " is not a text");
  return platform::Value(*StringTools::urlDecode(str.AsText()));
}

platform::ValueDict Util::getDictionaryS(const platform::Value& tb) {
  platform::ValueDict map;
  const platform::Value table = platform::HostForm(tb);  // a script table arrives held
  if (table.IsList() && table.AsList()->empty()) return map;  // an empty table
  if (table.IsList()) throw std::invalid_argument("getDictionaryS: the key 1 is an integer, not a text");
  if (!table.IsDict()) {
    throw std::invalid_argument("getDictionaryS: a " + KindName(table) + " is not a table with text keys");
  }
  map.Reserve(table.AsDict()->Size());
  for (const auto& [key, value] : *table.AsDict()) {
    if (!key.IsText()) {
      throw std::invalid_argument("getDictionaryS: the key " + key.ToString() + " is " + KeyKindName(key) +
                                  ", not a text");
    }
    if (!value.IsText()) {
      throw std::invalid_argument("getDictionaryS: the value of " + Quoted(key.text()) + " is a " + KindName(value) +
                                  ", not a text");
    }
    map.Set(key.text(), platform::Value(value.AsText()));
  }
  return map;
}

// ---- Archives and compression

void Util::PackFiles(const std::string& filename, const std::string& directory) {
  const platform::ZipResult result = platform::Zip::Pack(filename, directory);
  if (!result) throw std::runtime_error("PackFiles: " + result.error);
}

bool Util::UnpackFiles(const std::string& file, const std::string& dir) {
  fs::create_directories(dir);
  // Folder and entry names are joined as plain text, so a folder named
  // without its trailing separator gets its files beside it, under names
  // that begin with the folder's name.
  const bool joined = !dir.empty() && dir.back() != '/';
  platform::UnzipOptions options;
  fs::path into = dir;
  if (joined) {
    const fs::path named(dir);
    options.namePrefix = named.filename().string();
    into = named.parent_path();
    if (into.empty()) into = ".";
  }
  const platform::ZipResult result = platform::Zip::Unpack(file, into, options);
  if (!result) throw std::runtime_error("UnpackFiles: " + result.error);
  return true;
}

void Util::CompressFile(const std::string& infile, const std::string& outfile) {
  const std::string bytes = ReadFileOrThrow(infile, "CompressFile");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("CompressFile: " + Quoted(infile) + " is larger than 2 GiB");
  }
  std::string error;
  if (!platform::WriteFileAtomically(outfile, platform::Gzip::Compress(bytes), &error)) {
    throw std::runtime_error("CompressFile: " + error);
  }
}

std::string Util::DecompressFile(const std::string& infile) {
  const platform::CodecResult result = platform::Gzip::Decompress(ReadFileOrThrow(infile, "DecompressFile"));
  if (!result) {
    const std::string why = "DecompressFile: " + Quoted(infile) + " is not a good gzip stream: " + result.error;
    platform::Log::Error(why);
    throw std::runtime_error(why);
  }
  return Utf8Text(result.data);
}

std::string Util::Compress(std::string_view source) {
  return platform::Base64::Encode(platform::Gzip::Compress(source));
}

std::string Util::Decompress(const platform::ByteVector& buffer) {
  const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), buffer.size());
  const platform::CodecResult result = platform::Zlib::Decompress(bytes);
  if (!result) {
    const std::string why = "Decompress: not a good zlib stream: " + result.error;
    platform::Log::Error(why);
    throw std::runtime_error(why);
  }
  return Utf8Text(result.data);
}

// ---- Blocking reads

bool Util::checkWWWSync(const std::string& path, std::chrono::milliseconds timeout) {
  return platform::WebClient::FetchText(BlockingReadAddress(path), timeout).succeeded();
}

platform::ByteVector Util::loadWWWSync(const std::string& path, std::chrono::milliseconds timeout) {
  const platform::WebResult result = platform::WebClient::FetchText(BlockingReadAddress(path), timeout);
  return platform::ByteVector(result.body.begin(), result.body.end());
}

// ---- Log

void Util::Log(std::string_view str) { platform::Log::Info(str); }

void Util::LogWarning(std::string_view str) { platform::Log::Warning(str); }

void Util::LogError(std::string_view str) { platform::Log::Error(str); }
