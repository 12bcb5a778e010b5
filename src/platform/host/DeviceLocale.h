#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The device's language and country as a desktop knows them: from the POSIX
// locale variables, in the forms a phone reports them to the client.
struct DeviceLocale {
  // Reads one environment variable: its value, or nothing when unset.
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;

  std::string language = "en";  // lower-case ISO 639 code
  std::string country = "US";   // upper-case ISO 3166 code; empty when the locale names none

  // LC_ALL, else LC_MESSAGES, else LANG (the first set and non-empty one).
  // "C", "POSIX", nothing set, or a value that is no language tag gives en_US;
  // "zh_TW.UTF-8" gives zh / TW (encoding and "@modifier" are dropped).
  static DeviceLocale FromEnvironment(const Environment& environment);
  static std::optional<DeviceLocale> Parse(std::string_view value);

  // "zh_TW": language, "_" and country (the language alone without a country).
  std::string LanguageAreaCode() const;
  // The language as the system's preferred-language list writes it: Chinese
  // by script ("zh-Hant" for Taiwan, Hong Kong and Macao, else "zh-Hans"),
  // others as "en-US" (or the bare language without a country).
  std::string AppleLanguage() const;
  // The country's English name ("China", "United States"); the code itself
  // for a country this table does not name.
  std::string CountryName() const;
  // The reply to the device-language command: {"langareacode", "appleLang", "country"}.
  std::string ToJson() const;
};

}  // namespace platform
