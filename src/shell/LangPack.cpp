#include "shell/LangPack.h"

#include <utility>

#include "platform/atlas/Localization.h"

using DererOzod::Lang::baseLang;

const std::string LangPack::Lang_zh_CN = "zh_CN";
const std::string LangPack::Lang_zh_TW = "zh_TW";
const std::string LangPack::Lang_zh_HK = "zh_TW";
const std::string LangPack::Lang_en_US = "en_US";
const std::string LangPack::Lang_en_UK = "en_UK";
const std::string LangPack::Lang_ja_JP = "ja_JP";
const std::string LangPack::Lang_fr_FR = "fr_FR";

std::string LangPack::_deflang = "en_US";
// Null until first used: then the English table, the one the starting code
// names. (Starting on the Traditional Chinese table while the code says
// English would answer an English player in Chinese until something set the
// language.)
const DererOzod::Lang::TextTable* LangPack::def_langPack = nullptr;

const std::map<std::string, baseLang, std::less<>>& LangPack::packs() {
  static const std::map<std::string, baseLang, std::less<>> tables = [] {
    std::map<std::string, baseLang, std::less<>> made;
    made.emplace(Lang_zh_TW, baseLang(DererOzod::Lang::LangTwPackage::lang_TW()));
    made.emplace(Lang_en_US, baseLang(DererOzod::Lang::LangENPackage::lang_EN()));
    made.emplace(Lang_zh_CN, baseLang(DererOzod::Lang::LangCNPackage::lang_CN()));
    return made;
  }();
  return tables;
}

void LangPack::set_defaultLang(std::string code) {
  _deflang = std::move(code);
  if (auto it = packs().find(_deflang); it != packs().end()) def_langPack = it->second.pack;
}

std::string LangPack::getLang(std::string_view key, std::string_view defaultValue) {
  if (def_langPack == nullptr) def_langPack = &DererOzod::Lang::LangENPackage::lang_EN();
  if (auto it = def_langPack->find(key); it != def_langPack->end()) return it->second;
  return std::string(defaultValue);
}

bool LangPack::isChinese() { return _deflang == Lang_zh_CN || _deflang == Lang_zh_TW; }

std::string LangPack::GameSettingLang() {
  const auto table = platform::Localization::instance();
  return table ? table->currentLanguage() : std::string();
}

void LangPack::set_GameSettingLang(const std::string& code) {
  if (const auto table = platform::Localization::instance()) table->set_currentLanguage(code);
}
