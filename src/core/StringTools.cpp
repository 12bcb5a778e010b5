#include "core/StringTools.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "core/InvariantFormat.h"
#include "platform/engine/Log.h"
#include "platform/host/AndroidHost.h"
#include "platform/native/Digest.h"
#include "platform/native/NativeCore.h"

namespace {

constexpr std::string_view kLoginEncode = "vornoLoginEncode";
// Composite formatting caps, as the platform's own formatter has them.
constexpr long kMaxIndex = 1'000'000;
constexpr long kMaxAlignment = 1'000'000;
// Format texts come from language tables and servers: a short one with many
// wide items would otherwise make gigabytes.
constexpr std::size_t kMaxFormatBytes = std::size_t{4} << 20;

[[noreturn]] void FormatTooLong() {
  throw std::length_error("StringTools.Format: the result would be longer than " + std::to_string(kMaxFormatBytes) +
                          " bytes");
}

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  std::vector<char32_t> points;
  points.reserve(valid.size());
  for (auto it = valid.begin(); it != valid.end();) points.push_back(utf8::unchecked::next(it));
  return points;
}

void Append(std::string& out, char32_t point) {
  utf8::unchecked::append(static_cast<std::uint32_t>(point), std::back_inserter(out));
}

std::size_t Utf8Length(char32_t point) {
  if (point < 0x80) return 1;
  if (point < 0x800) return 2;
  if (point < 0x10000) return 3;
  return 4;
}

// The white space that trimming removes (the platform's char.IsWhiteSpace).
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Display width: a basic CJK ideograph counts 2, every other UTF-16 unit 1,
// so a character outside the basic plane (two units) counts 2 as well and is
// never split.
int Width(char32_t c) {
  if (c >= 0x4E00 && c <= 0x9FA5) return 2;
  return c >= 0x10000 ? 2 : 1;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (char32_t c : CodePoints(text)) units += c >= 0x10000 ? 2 : 1;
  return units;
}

// Lower case as the invariant culture has it for the scripts that matter
// here: ASCII, Latin-1, Greek and Cyrillic; other characters stay.
char32_t ToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::string LowerInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return out;
  }
  for (char32_t c : CodePoints(text)) Append(out, ToLower(c));
  return out;
}

bool IsReserved(unsigned char c) {
  static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void FormatError() { throw std::invalid_argument("Input string was not in a correct format."); }

std::string UrlEscaped(std::string_view str);

// The parameter text of a table: sorted "key=escaped value" items joined by "&".
std::string ParameterText(const platform::ValueDict& vars) {
  std::vector<std::string> items;
  items.reserve(vars.Size());
  for (const auto& [key, value] : vars) {
    items.push_back(key.ToString() + "=" + (value.IsText() ? UrlEscaped(value.AsText()) : std::string()));
  }
  // Ordinal order over the whole item, so a signature never depends on the
  // device's language settings.
  std::sort(items.begin(), items.end());
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text.push_back('&');
    text += items[i];
  }
  return text;
}

}  // namespace

std::string StringTools::addReturn(std::string_view lang) {
  std::string out;
  out.reserve(lang.size());
  for (std::size_t i = 0; i < lang.size(); ++i) {
    if (lang[i] == '\\' && i + 1 < lang.size() && lang[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(lang[i]);
    }
  }
  return out;
}

std::string StringTools::removeReturn(std::string_view lang) {
  std::string out;
  out.reserve(lang.size());
  for (char c : lang) {
    if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  return out;
}

std::string StringTools::TrimAll(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  for (char c : str) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string StringTools::Format(std::string_view source, std::span<const platform::Value> args) {
  std::string out;
  out.reserve(source.size() + 16 * args.size());
  const std::size_t n = source.size();
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < n && source[i] == ' ') ++i;
  };
  while (i < n) {
    const char c = source[i];
    if (c == '}') {
      if (i + 1 < n && source[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      FormatError();
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && source[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // A format item: {index[,alignment][:format]}
    ++i;
    if (i >= n || source[i] < '0' || source[i] > '9') FormatError();
    long index = 0;
    while (i < n && source[i] >= '0' && source[i] <= '9') {
      index = index * 10 + (source[i++] - '0');
      if (index >= kMaxIndex) FormatError();
    }
    skipSpaces();
    long alignment = 0;
    bool leftAlign = false;
    if (i < n && source[i] == ',') {
      ++i;
      skipSpaces();
      if (i < n && source[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (i >= n || source[i] < '0' || source[i] > '9') FormatError();
      while (i < n && source[i] >= '0' && source[i] <= '9') {
        alignment = alignment * 10 + (source[i++] - '0');
        if (alignment >= kMaxAlignment) FormatError();
      }
      skipSpaces();
    }
    std::string_view itemFormat;
    if (i < n && source[i] == ':') {
      const std::size_t start = ++i;
      while (i < n && source[i] != '}') {
        if (source[i] == '{') FormatError();
        ++i;
      }
      itemFormat = source.substr(start, i - start);
    }
    if (i >= n || source[i] != '}') FormatError();
    ++i;
    if (static_cast<std::size_t>(index) >= args.size()) {
      throw std::invalid_argument(
          "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    }
    std::string text = InvariantFormat::FormatValue(args[static_cast<std::size_t>(index)], itemFormat);
    const std::size_t units = alignment > 0 ? Utf16Length(text) : 0;
    const std::size_t pad = units < static_cast<std::size_t>(alignment) ? static_cast<std::size_t>(alignment) - units : 0;
    if (out.size() + text.size() + pad > kMaxFormatBytes) FormatTooLong();
    if (!leftAlign) out.append(pad, ' ');
    out += text;
    if (leftAlign) out.append(pad, ' ');
  }
  if (out.size() > kMaxFormatBytes) FormatTooLong();
  return out;
}

namespace {

std::string UrlDecoded(std::string_view str) {
  if (str.find_first_of("%+") == std::string_view::npos) return std::string(str);
  std::string bytes;
  bytes.reserve(str.size());
  for (std::size_t i = 0; i < str.size(); ++i) {
    const char c = str[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < str.size() && HexValue(str[i + 1]) >= 0 && HexValue(str[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(str[i + 1]) * 16 + HexValue(str[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  std::string text;
  text.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

std::string UrlEscaped(std::string_view str) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(str.size() * 3 / 2);
  for (char ch : str) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out.push_back('+');
    } else if (c < 32 || c > 126 || IsReserved(c)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> StringTools::urlDecode(const std::optional<std::string>& str) {
  return str ? std::optional<std::string>(UrlDecoded(*str)) : std::nullopt;
}

std::optional<std::string> StringTools::EscapeURL(const std::optional<std::string>& str) {
  return str ? std::optional<std::string>(UrlEscaped(*str)) : std::nullopt;
}

std::string StringTools::CutString(std::string_view strinput, int strlen) {
  std::vector<char32_t> points = CodePoints(strinput);
  auto first = std::find_if_not(points.begin(), points.end(), IsWhiteSpace);
  auto last = std::find_if_not(points.rbegin(), std::make_reverse_iterator(first), IsWhiteSpace).base();
  std::size_t total = 0;
  for (auto it = first; it != last; ++it) total += Utf8Length(*it);
  std::string out;
  if (strlen >= 0 && total <= static_cast<std::size_t>(strlen)) {
    for (auto it = first; it != last; ++it) Append(out, *it);
    return out;
  }
  // Whole characters while what is taken stays below the limit; the last one
  // may pass it by its own bytes.
  std::size_t taken = 0;
  for (auto it = first; it != last && static_cast<long long>(taken) < strlen; ++it) {
    Append(out, *it);
    taken += Utf8Length(*it);
  }
  return out + "...";
}

long long StringTools::DisplayWidth(std::string_view str) {
  long long width = 0;
  for (char32_t c : CodePoints(str)) width += Width(c);
  return width;
}

std::string StringTools::GetSubString(std::string_view str, int length) {
  std::vector<char32_t> points = CodePoints(str);
  std::string out;
  long long width = 0;
  for (char32_t c : points) {
    width += Width(c);
    if (width > length) return out + "...";
    Append(out, c);
  }
  return out;
}

std::string StringTools::AddSplit(std::string_view str, int length, std::string_view split) {
  std::string out;
  std::string piece;
  long long width = 0;
  for (char32_t c : CodePoints(str)) {
    const int w = Width(c);
    if (width + w > length) {
      out += piece;
      out += split;
      piece.clear();
      width = 0;
    }
    Append(piece, c);
    width += w;
  }
  return out + piece;
}

std::string StringTools::md5(std::string_view strToEncrypt) { return platform::Md5Hex(strToEncrypt); }

std::string StringTools::EncryptVars(const platform::ValueDict& vars, std::string_view privatekey) {
  const std::string parameters = ParameterText(vars);
  return parameters + "&ssid=" + md5(LowerInvariant(parameters) + std::string(privatekey));
}

std::string StringTools::EncryptLoginVars(const platform::ValueDict& vars) {
  const std::string parameters = ParameterText(vars);
  std::optional<std::string> signature;
  std::string reason = "the host's helper gave no answer";
  try {
    const std::string argument = LowerInvariant(parameters);
    signature = platform::AndroidHost::Current().CallHelperStatic(platform::AndroidHost::kHelperClass, kLoginEncode,
                                                                 std::span<const std::string>(&argument, 1));
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "the host's helper failed";
  }
  if (!signature) {
    platform::Log::Warning("EncryptLoginVars: parameters sent unsigned: " + reason);
    return parameters;
  }
  return parameters + "&ssid=" + *signature;
}

std::optional<std::string> StringTools::sign(std::string_view urlstring, std::string* error) {
  return platform::NativeCore::Sign(urlstring, error);
}
