#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"
#include "shell/LangPackages.h"

// The built-in text tables of the host's own dialogs, and the current
// language code that picks one. Static only; main thread.
class LangPack {
  PLATFORM_CLASS_NAME("LangPack")

 public:
  LangPack() = delete;

  static const std::string Lang_zh_CN;
  static const std::string Lang_zh_TW;
  // Holds "zh_TW", as the Traditional Chinese table serves Hong Kong too.
  static const std::string Lang_zh_HK;
  static const std::string Lang_en_US;
  static const std::string Lang_en_UK;
  static const std::string Lang_ja_JP;
  static const std::string Lang_fr_FR;

  // The current language code ("en_US" at start).
  static const std::string& defaultLang() { return _deflang; }
  // Stores the code and switches to its table; a code without a table keeps
  // the current one.
  static void set_defaultLang(std::string code);

  // The current table's text for `key` (an empty text too), else `defaultValue`.
  static std::string getLang(std::string_view key, std::string_view defaultValue);
  // Whether the current code is "zh_CN" or "zh_TW".
  static bool isChinese();

  // The atlas toolkit's text table's current language, and selecting one there.
  static std::string GameSettingLang();
  static void set_GameSettingLang(const std::string& code);

  // The registered tables by code: "zh_TW", "en_US", "zh_CN".
  static const std::map<std::string, DererOzod::Lang::baseLang, std::less<>>& packs();

 private:
  static std::string _deflang;
  static const DererOzod::Lang::TextTable* def_langPack;
};
