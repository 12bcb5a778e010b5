#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"

namespace platform {

// The atlas toolkit's text table: one language at a time, loaded from a text
// asset named by its code, whose lines read "key = value". There is one table
// for the process; it survives scene loads and saves the language it loads
// under "Language"; loading one tells every atlas UI root ("OnLocalize").
// Main thread only.
class Localization : public Behaviour {
  PLATFORM_CLASS("Atlas.Localization")

 public:
  using TextMap = std::map<std::string, std::string, std::less<>>;
  // What a lookup gives for a key the table has no text for.
  using Fallback = std::function<std::string(const std::string& key)>;

  static constexpr std::string_view kHiddenName = "_Localization";
  static constexpr std::string_view kSavedKey = "Language";
  static constexpr std::string_view kMobileSuffix = " Mobile";
  // Sent down every atlas UI root, with the table, after a language loads.
  static constexpr std::string_view kOnLocalize = "OnLocalize";

  Localization() = default;
  Localization(const Localization&) = default;

  // The table: the one registered, else a new one on the hidden object
  // "_Localization" (kept across scene loads). Null without an engine.
  static std::shared_ptr<Localization> instance();
  // The registered table, without making one.
  static std::shared_ptr<Localization> Existing();

  // The code of the loaded language; empty until one is loaded.
  const std::string& currentLanguage() const { return mLanguage; }
  // Selects a language. The same code as now does nothing. An empty code,
  // or one with no asset in `languages` nor among the built-in resources,
  // clears the texts and the saved language and keeps the current code.
  void set_currentLanguage(const std::string& code);

  // The language a new table selects when nothing is saved ("zh_CN").
  std::string startingLanguage = "zh_CN";
  // The language assets set in the scene, looked at before the built-in ones.
  std::vector<TextAsset> languages;

  const TextMap& texts() const { return mDictionary; }
  // The text for key + " Mobile", else for the key; else the fallback's
  // answer, and the key itself when that is empty.
  std::string Get(const std::string& key) const;
  bool Exists(const std::string& key) const;
  // Who answers keys the table lacks (none: the key itself).
  static void SetFallback(Fallback fallback);

  // key = value lines: split at the first "=", both sides trimmed; lines
  // beginning "//" or blank on either side are skipped; "\n" in a value
  // (backslash, n) becomes a line break; a later key replaces an earlier one.
  static TextMap Parse(std::string_view text);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Load(const TextAsset& asset);
  void Clear();

  std::string mLanguage;
  TextMap mDictionary;
};

}  // namespace platform
