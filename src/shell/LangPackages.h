#pragma once

#include <map>
#include <string>

namespace DererOzod::Lang {

using TextTable = std::map<std::string, std::string, std::less<>>;

// One registered table: its texts by key. `locale` stays empty; nothing sets it.
class baseLang {
 public:
  explicit baseLang(const TextTable& table) : pack(&table) {}

  std::string locale;
  const TextTable* pack;
};

// The three built-in tables, each built once on first use and never changed.
class LangCNPackage {
 public:
  static const TextTable& lang_CN();
};

class LangENPackage {
 public:
  static const TextTable& lang_EN();
};

class LangTwPackage {
 public:
  static const TextTable& lang_TW();
};

}  // namespace DererOzod::Lang
