#include "platform/host/DeviceLocale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"

namespace platform {
namespace {

bool AllLetters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isalpha(ch) != 0; });
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

std::string Cased(std::string_view text, bool upper) {
  std::string out(text);
  for (char& ch : out) {
    const auto byte = static_cast<unsigned char>(ch);
    ch = static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
  }
  return out;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kCountryNames{{
    {"AU", "Australia"},      {"BR", "Brazil"},        {"CA", "Canada"},        {"CN", "China"},
    {"DE", "Germany"},        {"ES", "Spain"},         {"FR", "France"},        {"GB", "United Kingdom"},
    {"HK", "Hong Kong"},      {"ID", "Indonesia"},     {"IN", "India"},         {"IT", "Italy"},
    {"JP", "Japan"},          {"KR", "South Korea"},   {"MO", "Macao"},         {"MX", "Mexico"},
    {"MY", "Malaysia"},       {"PH", "Philippines"},   {"RU", "Russia"},        {"SG", "Singapore"},
    {"TH", "Thailand"},       {"TW", "Taiwan"},        {"US", "United States"}, {"VN", "Vietnam"},
}};

}  // namespace

std::optional<DeviceLocale> DeviceLocale::Parse(std::string_view value) {
  // language[_territory][.codeset][@modifier]
  value = value.substr(0, value.find_first_of(".@"));
  const std::size_t separator = value.find_first_of("_-");
  const std::string_view language = value.substr(0, separator);
  const std::string_view country = separator == std::string_view::npos ? std::string_view() : value.substr(separator + 1);
  if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::nullopt;
  const bool countryOk = country.empty() || (country.size() == 2 && AllLetters(country)) ||
                         (country.size() == 3 && AllDigits(country));
  if (!countryOk) return std::nullopt;
  return DeviceLocale{Cased(language, false), Cased(country, true)};
}

DeviceLocale DeviceLocale::FromEnvironment(const Environment& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment ? environment(name) : std::nullopt;
    if (!value || value->empty()) continue;
    // The first variable that is set decides, as the C library's lookup does.
    if (*value == "C" || *value == "POSIX" || value->starts_with("C.")) return DeviceLocale{};
    return Parse(*value).value_or(DeviceLocale{});
  }
  return DeviceLocale{};
}

std::string DeviceLocale::LanguageAreaCode() const { return country.empty() ? language : language + "_" + country; }

std::string DeviceLocale::AppleLanguage() const {
  if (language == "zh") return (country == "TW" || country == "HK" || country == "MO") ? "zh-Hant" : "zh-Hans";
  return country.empty() ? language : language + "-" + country;
}

std::string DeviceLocale::CountryName() const {
  for (const auto& [code, name] : kCountryNames) {
    if (code == country) return std::string(name);
  }
  return country;
}

std::string DeviceLocale::ToJson() const {
  ValueDict reply;
  reply.Set("langareacode", LanguageAreaCode());
  reply.Set("appleLang", AppleLanguage());
  reply.Set("country", CountryName());
  return platform::ToJson(Value(std::move(reply)));
}

}  // namespace platform
