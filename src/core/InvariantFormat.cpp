#include "core/InvariantFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/runtime/NumberText.h"

namespace {

// Precisions beyond this are refused rather than turned into huge texts.
constexpr int kMaxPrecision = 999;
// Significant digits a double (a float) keeps in custom formats.
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;

[[noreturn]] void BadFormat(std::string_view format) {
  throw std::invalid_argument("Format specifier was invalid: \"" + std::string(format) + "\"");
}

// A decimal number: 0.d1d2d3... x 10^scale, digits without leading or
// trailing zeros (empty for zero), so scale is the count of integer digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
  bool IsZero() const { return digits.empty(); }
};

void Normalise(Decimal& d) {
  std::size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  d.digits.erase(0, lead);
  d.scale -= static_cast<int>(lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  d.digits = std::to_string(magnitude);
  d.scale = static_cast<int>(d.digits.size());
  Normalise(d);
  return d;
}

Decimal FromSigned(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return FromUnsigned(magnitude, negative);
}

// Reads the text std::to_chars wrote ("-1.25e+03", "0.0125", "12").
Decimal Parse(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  int pointAt = -1;
  int exponent = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      d.digits.push_back(c);
    } else if (c == '.') {
      pointAt = static_cast<int>(d.digits.size());
    } else if (c == 'e' || c == 'E') {
      std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
      break;
    }
  }
  d.scale = (pointAt < 0 ? static_cast<int>(d.digits.size()) : pointAt) + exponent;
  Normalise(d);
  return d;
}

// Digits of a double: the shortest that reads back (significant <= 0 and
// fixed < 0), `significant` correctly rounded significant digits, or
// correctly rounded to `fixed` decimals.
template <class F>
Decimal FromFloating(F value, int significant, int fixed = -1) {
  char buffer[1200];
  std::to_chars_result r{};
  if (fixed >= 0) {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, fixed);
  } else if (significant > 0) {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  }
  Decimal d = r.ec == std::errc() ? Parse(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)))
                                  : Decimal{};
  d.negative = std::signbit(value);
  return d;
}

// The exact decimal expansion of a binary floating value: as many
// decimals as its lowest set bit needs (a double has at most 1074).
template <class F>
Decimal Exact(F value) {
  int exponent = 0;
  const F fraction = std::frexp(std::fabs(value), &exponent);
  constexpr int kBits = std::numeric_limits<F>::digits;
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kBits));
  int lowest = exponent - kBits;
  while (mantissa != 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    ++lowest;
  }
  return FromFloating(value, 0, lowest < 0 ? -lowest : 0);
}

// Keeps `count` significant digits, a dropped 5 or more rounding up (away from zero).
void RoundDigits(Decimal& d, int count) {
  if (d.IsZero() || count >= static_cast<int>(d.digits.size())) return;
  if (count < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  Normalise(d);
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

std::string Grouped(const std::string& integer) {
  std::string out;
  out.reserve(integer.size() + integer.size() / 3);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  return out;
}

// The digits of a rounded decimal in fixed notation, without its sign.
std::string FixedText(const Decimal& d, int decimals, bool group) {
  std::string integer;
  if (d.scale <= 0) {
    integer = "0";
  } else {
    for (int i = 0; i < d.scale; ++i) integer.push_back(DigitAt(d, i));
  }
  std::string text = group ? Grouped(integer) : integer;
  if (decimals > 0) {
    text.push_back('.');
    for (int i = 0; i < decimals; ++i) text.push_back(DigitAt(d, d.scale + i));
  }
  return text;
}

std::string ExponentText(int exponent, char letter, int minDigits, bool plusSign) {
  std::string text(1, letter);
  if (exponent < 0) {
    text.push_back('-');
  } else if (plusSign) {
    text.push_back('+');
  }
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(digits.size()) < minDigits) text.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return text + digits;
}

// d.ddd (decimals digits after the point) with an exponent.
std::string ScientificText(const Decimal& d, int decimals, char letter, int minExponentDigits) {
  std::string text(1, DigitAt(d, 0));
  if (decimals > 0) {
    text.push_back('.');
    for (int i = 1; i <= decimals; ++i) text.push_back(DigitAt(d, i));
  }
  return text + ExponentText(d.IsZero() ? 0 : d.scale - 1, letter, minExponentDigits, true);
}

// "G": fixed unless the exponent is too large for `limit` digits or below -4;
// no trailing zeros.
std::string GeneralText(const Decimal& d, int limit, char letter) {
  if (d.IsZero()) return "0";
  const int exponent = d.IsZero() ? 0 : d.scale - 1;
  const int shown = std::max(1, static_cast<int>(d.digits.size()));
  if (exponent >= limit || exponent < -4) return ScientificText(d, shown - 1, letter, 2);
  return FixedText(d, std::max(0, shown - d.scale), false);
}

struct Standard {
  char letter = 0;
  int precision = -1;  // none given
};

// One letter, optionally followed by up to nine digits, is a standard format.
bool ReadStandard(std::string_view format, Standard& out) {
  if (format.empty() || format.size() > 10) return false;
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  for (std::size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
  }
  out.letter = c;
  if (format.size() > 1) {
    long precision = 0;
    std::from_chars(format.data() + 1, format.data() + format.size(), precision);
    if (precision > kMaxPrecision) BadFormat(format);
    out.precision = static_cast<int>(precision);
  }
  return true;
}

std::string Signed(const Decimal& d, std::string body) { return d.negative ? "-" + body : body; }

// The standard formats both integers and floating values take; the caller
// has made `d` with the digits that format needs.
std::string StandardCommon(const Standard& s, const Decimal& d, int precision) {
  switch (s.letter) {
    case 'F': case 'f': return Signed(d, FixedText(d, precision, false));
    case 'N': case 'n': return Signed(d, FixedText(d, precision, true));
    case 'E': case 'e': return Signed(d, ScientificText(d, precision, s.letter, 3));
    case 'P': case 'p': {
      std::string text = d.negative ? "-" : "";
      text += FixedText(d, precision, true);
      return text + " %";
    }
    case 'C': case 'c': {
      const std::string body = "\u00A4" + FixedText(d, precision, true);
      return d.negative ? "(" + body + ")" : body;
    }
    default: return {};
  }
}

// --- custom numeric formats -------------------------------------------------

std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      i = close == std::string_view::npos ? format.size() : close;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(std::min(start, format.size())));
  return sections;
}

struct Layout {
  int digitCount = 0;
  int decimalPos = -1;
  int firstDigit = std::numeric_limits<int>::max();
  int lastDigit = 0;
  bool grouping = false;
  int scaleAdjust = 0;
  bool scientific = false;
};

bool StartsExponent(std::string_view s, std::size_t i) {
  if (s[i] != 'E' && s[i] != 'e') return false;
  std::size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  return j < s.size() && s[j] == '0';
}

Layout Scan(std::string_view s) {
  Layout layout;
  int thousandPos = -1;
  int thousandCount = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '#': ++layout.digitCount; break;
      case '0':
        if (layout.firstDigit == std::numeric_limits<int>::max()) layout.firstDigit = layout.digitCount;
        ++layout.digitCount;
        layout.lastDigit = layout.digitCount;
        break;
      case '.':
        if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
        break;
      case ',':
        if (layout.digitCount > 0 && layout.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == layout.digitCount) {
              ++thousandCount;
              break;
            }
            layout.grouping = true;
          }
          thousandPos = layout.digitCount;
          thousandCount = 1;
        }
        break;
      case '%': layout.scaleAdjust += 2; break;
      case '\\': ++i; break;
      case '\'':
      case '"': {
        const std::size_t close = s.find(c, i + 1);
        i = close == std::string_view::npos ? s.size() : close;
        break;
      }
      case 'E':
      case 'e':
        if (StartsExponent(s, i)) {
          layout.scientific = true;
          ++i;
          if (s[i] == '+' || s[i] == '-') ++i;
          while (i + 1 < s.size() && s[i + 1] == '0') ++i;
        }
        break;
      default:
        if (s.compare(i, 3, "\u2030") == 0) {
          layout.scaleAdjust += 3;
          i += 2;
        }
        break;
    }
  }
  if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
  if (thousandPos >= 0) {
    if (thousandPos == layout.decimalPos) {
      layout.scaleAdjust -= thousandCount * 3;
    } else {
      layout.grouping = true;
    }
  }
  return layout;
}

// Rounds d as the section needs it; returns the exponent for E notation.
int Prepare(Decimal& d, const Layout& layout) {
  if (!d.IsZero()) d.scale += layout.scaleAdjust;
  if (layout.scientific) {
    RoundDigits(d, layout.digitCount);
    if (d.IsZero()) return 0;
    const int exponent = d.scale - layout.decimalPos;
    d.scale = layout.decimalPos;
    return exponent;
  }
  RoundDigits(d, d.scale + layout.digitCount - layout.decimalPos);
  return 0;
}

std::string Render(std::string_view s, const Layout& layout, const Decimal& d, int exponent) {
  // Integer digits: the number's own, at least as many as the "0"s ask for.
  std::string integer;
  for (int i = 0; i < d.scale; ++i) integer.push_back(DigitAt(d, i));
  const int minInteger = layout.firstDigit < layout.decimalPos ? layout.decimalPos - layout.firstDigit : 0;
  if (static_cast<int>(integer.size()) < minInteger) {
    integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
  }
  // Fraction digits: up to the placeholders, trailing zeros kept for the "0"s.
  const int maxFraction = layout.digitCount - layout.decimalPos;
  const int minFraction = std::max(0, layout.lastDigit - layout.decimalPos);
  std::string fraction;
  for (int i = 0; i < maxFraction; ++i) fraction.push_back(DigitAt(d, d.scale + i));
  while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();

  std::string out;
  const int offset = static_cast<int>(integer.size()) - layout.decimalPos;  // extra digits go at the first placeholder
  const auto total = static_cast<int>(integer.size());
  auto emitInteger = [&](int index) {
    if (index < 0) return;
    out.push_back(integer[static_cast<std::size_t>(index)]);
    const int fromRight = total - 1 - index;
    if (layout.grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
  };
  int placeholder = 0;  // digit placeholders seen
  bool inFraction = false;
  int fractionIndex = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '#':
      case '0':
        if (!inFraction && placeholder < layout.decimalPos) {
          if (placeholder == 0) {
            for (int k = 0; k < offset; ++k) emitInteger(k);
          }
          emitInteger(placeholder + offset);
        } else if (fractionIndex < static_cast<int>(fraction.size())) {
          out.push_back(fraction[static_cast<std::size_t>(fractionIndex++)]);
        } else {
          ++fractionIndex;
        }
        ++placeholder;
        break;
      case '.':
        if (!inFraction) {
          if (layout.decimalPos == 0 && offset > 0) {
            for (int k = 0; k < offset; ++k) emitInteger(k);
          }
          inFraction = true;
          if (!fraction.empty()) out.push_back('.');
        }
        break;
      case ',': break;
      case '%': out.push_back('%'); break;
      case '\\':
        if (i + 1 < s.size()) out.push_back(s[++i]);
        break;
      case '\'':
      case '"': {
        const std::size_t close = s.find(c, i + 1);
        const std::size_t end = close == std::string_view::npos ? s.size() : close;
        out.append(s.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case 'E':
      case 'e':
        if (layout.scientific && StartsExponent(s, i)) {
          const char letter = c;
          ++i;
          bool plus = false;
          if (s[i] == '+' || s[i] == '-') {
            plus = s[i] == '+';
            ++i;
          }
          int zeros = 0;
          while (i < s.size() && s[i] == '0') {
            ++zeros;
            ++i;
          }
          --i;
          out += ExponentText(exponent, letter, zeros, plus);
          break;
        }
        out.push_back(c);
        break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

std::string Custom(std::string_view format, Decimal value) {
  const std::vector<std::string_view> sections = Sections(format);
  std::size_t chosen = 0;
  if (value.negative && !value.IsZero() && sections.size() >= 2 && !sections[1].empty()) chosen = 1;
  Decimal d = value;
  Layout layout = Scan(sections[chosen]);
  int exponent = Prepare(d, layout);
  if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    chosen = 2;
    d = value;
    layout = Scan(sections[chosen]);
    exponent = Prepare(d, layout);
  }
  std::string text = Render(sections[chosen], layout, d, exponent);
  // Only the first section shows the sign itself; a value that rounds to
  // zero shows none.
  if (chosen == 0 && value.negative && !d.IsZero()) text.insert(0, "-");
  return text;
}

// --- integers and floating values -------------------------------------------

std::string HexText(std::uint64_t bits, bool upper, int precision) {
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
  std::string text(buffer, r.ptr);
  if (upper) std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
  if (static_cast<int>(text.size()) < precision) text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
  return text;
}

std::string IntegerText(const Decimal& exact, std::uint64_t hexBits, std::string_view format) {
  if (format.empty()) return Signed(exact, exact.IsZero() ? "0" : FixedText(exact, 0, false));
  Standard s;
  if (!ReadStandard(format, s)) return Custom(format, exact);
  Decimal d = exact;
  switch (s.letter) {
    case 'D': case 'd': case 'R': case 'r': {
      std::string digits = FixedText(d, 0, false);
      if (static_cast<int>(digits.size()) < s.precision) {
        digits.insert(0, static_cast<std::size_t>(s.precision) - digits.size(), '0');
      }
      return Signed(d, digits);
    }
    case 'X': case 'x': return HexText(hexBits, s.letter == 'X', s.precision);
    case 'G': case 'g': {
      if (s.precision > 0) RoundDigits(d, s.precision);
      const int limit = s.precision > 0 ? s.precision : std::numeric_limits<int>::max();
      return Signed(d, GeneralText(d, limit, s.letter == 'G' ? 'E' : 'e'));
    }
    case 'E': case 'e': {
      const int precision = s.precision >= 0 ? s.precision : 6;
      RoundDigits(d, precision + 1);
      return StandardCommon(s, d, precision);
    }
    case 'F': case 'f': case 'N': case 'n': case 'C': case 'c':
      return StandardCommon(s, d, s.precision >= 0 ? s.precision : 2);
    case 'P': case 'p': {
      const int precision = s.precision >= 0 ? s.precision : 2;
      if (!d.IsZero()) d.scale += 2;
      return StandardCommon(s, d, precision);
    }
    default: BadFormat(format);
  }
}

template <class F>
std::string FloatingText(F value, std::string_view format, int customDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  Standard s;
  if (format.empty()) s.letter = 'G';
  else if (!ReadStandard(format, s)) return Custom(format, FromFloating(value, customDigits));
  // Standard formats round the exact value, a half away from zero.
  switch (s.letter) {
    case 'R': case 'r': case 'G': case 'g': {
      const char letter = (s.letter == 'g' || s.letter == 'r') ? 'e' : 'E';
      if ((s.letter == 'G' || s.letter == 'g') && s.precision > 0) {
        Decimal d = Exact(value);
        RoundDigits(d, s.precision);
        return Signed(d, GeneralText(d, s.precision, letter));
      }
      return platform::NumberText(value, letter);
    }
    case 'E': case 'e': {
      const int precision = s.precision >= 0 ? s.precision : 6;
      Decimal d = Exact(value);
      RoundDigits(d, precision + 1);
      return StandardCommon(s, d, precision);
    }
    case 'F': case 'f': case 'N': case 'n': case 'C': case 'c': {
      const int precision = s.precision >= 0 ? s.precision : 2;
      Decimal d = Exact(value);
      RoundDigits(d, d.scale + precision);
      return StandardCommon(s, d, precision);
    }
    case 'P': case 'p': {
      const int precision = s.precision >= 0 ? s.precision : 2;
      Decimal d = Exact(value);
      if (!d.IsZero()) d.scale += 2;
      RoundDigits(d, d.scale + precision);
      return StandardCommon(s, d, precision);
    }
    default: BadFormat(format);
  }
}

// --- dates ------------------------------------------------------------------

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

std::string Padded(long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string_view StandardDatePattern(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'M': case 'm': return "MMMM dd";
    case 'O': case 'o': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'R': case 'r': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'Y': case 'y': return "yyyy MMMM";
    default: return {};
  }
}

std::string OffsetText(int minutes, int style) {
  const char sign = minutes < 0 ? '-' : '+';
  const int magnitude = minutes < 0 ? -minutes : minutes;
  switch (style) {
    case 1: return std::string(1, sign) + std::to_string(magnitude / 60);
    case 2: return std::string(1, sign) + Padded(magnitude / 60, 2);
    default: return std::string(1, sign) + Padded(magnitude / 60, 2) + ":" + Padded(magnitude % 60, 2);
  }
}

std::string CustomDate(const InvariantFormat::CivilTime& t, std::string_view f) {
  std::string out;
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    std::size_t run = 1;
    while (i + run < f.size() && f[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    switch (c) {
      case 'y':
        out += n <= 2 ? Padded(t.year % 100, n) : Padded(t.year, n);
        break;
      case 'M':
        if (n <= 2) out += Padded(t.month, n);
        else if (n == 3) out += std::string(kMonthNames[t.month - 1]).substr(0, 3);
        else out += kMonthNames[t.month - 1];
        break;
      case 'd':
        if (n <= 2) out += Padded(t.day, n);
        else if (n == 3) out += std::string(kDayNames[InvariantFormat::DayOfWeek(t.year, t.month, t.day)]).substr(0, 3);
        else out += kDayNames[InvariantFormat::DayOfWeek(t.year, t.month, t.day)];
        break;
      case 'h': out += Padded(t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(n, 2)); break;
      case 'H': out += Padded(t.hour, std::min(n, 2)); break;
      case 'm': out += Padded(t.minute, std::min(n, 2)); break;
      case 's': out += Padded(t.second, std::min(n, 2)); break;
      case 'f':
      case 'F': {
        if (n > 7) throw std::invalid_argument("Input string was not in a correct format.");
        std::string digits = Padded(t.ticks, 7).substr(0, run);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't': out += n == 1 ? std::string(1, t.hour < 12 ? 'A' : 'P') : (t.hour < 12 ? "AM" : "PM"); break;
      case 'g': out += "A.D."; break;
      case 'K':
        for (std::size_t k = 0; k < run; ++k) {
          if (t.kind == InvariantFormat::CivilTime::Kind::Utc) out += "Z";
          else if (t.kind == InvariantFormat::CivilTime::Kind::Local) out += OffsetText(t.offsetMinutes, 3);
        }
        break;
      case 'z': out += OffsetText(t.kind == InvariantFormat::CivilTime::Kind::Local ? t.offsetMinutes : 0,
                                  std::min(n, 3)); break;
      case ':': out.append(run, ':'); break;
      case '/': out.append(run, '/'); break;
      case '%':
        run = 1;  // marks a one-letter format as custom; writes nothing
        break;
      case '\\':
        if (i + 1 < f.size()) out.push_back(f[i + 1]);
        run = 2;
        break;
      case '\'':
      case '"': {
        const std::size_t close = f.find(c, i + 1);
        if (close == std::string_view::npos) throw std::invalid_argument("Cannot find a matching quote character");
        out.append(f.substr(i + 1, close - i - 1));
        run = close - i + 1;
        break;
      }
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

}  // namespace

std::string InvariantFormat::FormatInteger(std::int64_t value, std::string_view format, int byteWidth) {
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  if (byteWidth < 8) bits &= (std::uint64_t{1} << (byteWidth * 8)) - 1;
  return IntegerText(FromSigned(value), bits, format);
}

std::string InvariantFormat::FormatUnsigned(std::uint64_t value, std::string_view format) {
  return IntegerText(FromUnsigned(value, false), value, format);
}

std::string InvariantFormat::FormatDouble(double value, std::string_view format) {
  return FloatingText(value, format, kDoubleCustomDigits);
}

std::string InvariantFormat::FormatFloat(float value, std::string_view format) {
  return FloatingText(value, format, kFloatCustomDigits);
}

std::string InvariantFormat::FormatDate(const CivilTime& time, std::string_view format) {
  if (format.empty()) format = "G";
  if (format.size() == 1) {
    const std::string_view pattern = StandardDatePattern(format[0]);
    if (pattern.empty()) BadFormat(format);
    if (format[0] == 'U') {
      CivilTime utc = time;
      utc.kind = CivilTime::Kind::Utc;
      return CustomDate(utc, pattern);
    }
    return CustomDate(time, pattern);
  }
  return CustomDate(time, format);
}

int InvariantFormat::DayOfWeek(int year, int month, int day) {
  // Days from civil (H. Hinnant's algorithm), 1970-01-01 being a Thursday.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097 + doe - 719468;
  const long weekday = (days % 7 + 7 + 4) % 7;
  return static_cast<int>(weekday);
}

InvariantFormat::CivilTime InvariantFormat::UtcFromMillis(double millis) {
  // The range of dates the wire formats carry (about 275,000 years either side).
  if (!(std::fabs(millis) <= 8.64e15)) throw std::invalid_argument("The date is out of range.");
  // Whole milliseconds and the ticks within one apart, so that large dates
  // keep their exact milliseconds.
  const double whole = std::floor(millis);
  const auto wholeMillis = static_cast<long long>(whole);
  const auto subTicks = static_cast<long long>(std::floor((millis - whole) * 10000.0));
  long long seconds = wholeMillis / 1000;
  long long fraction = (wholeMillis % 1000) * 10000 + subTicks;
  if (fraction < 0) {
    fraction += 10000000;
    --seconds;
  }
  long long days = seconds / 86400;
  long long secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  // Civil from days (H. Hinnant's algorithm).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  t.ticks = static_cast<int>(fraction);
  t.kind = CivilTime::Kind::Utc;
  return t;
}

std::string InvariantFormat::FormatValue(const platform::Value& value, std::string_view format) {
  using Type = platform::Value::Type;
  if (format.empty()) return value.ToString();
  switch (value.type()) {
    case Type::Int8: return FormatInteger(value.AsInt(), format, 1);
    case Type::Int16: return FormatInteger(value.AsInt(), format, 2);
    case Type::Int32: return FormatInteger(value.AsInt(), format, 4);
    case Type::Int64: return FormatInteger(value.AsInt(), format, 8);
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32: return FormatUnsigned(static_cast<std::uint64_t>(value.AsInt()), format);
    case Type::UInt64: return FormatUnsigned(static_cast<std::uint64_t>(value.AsInt()), format);
    case Type::Float: return FormatFloat(static_cast<float>(value.AsDouble()), format);
    case Type::Double: return FormatDouble(value.AsDouble(), format);
    case Type::Date: return FormatDate(UtcFromMillis(value.AsDate().millis), format);
    default: return value.ToString();
  }
}
