/*
 * Keeps one text table per engine, found through a service slot. Awake claims the slot and selects
 * the first language; instance() makes a hidden table when the slot is empty. Selecting a language
 * finds its asset, and Load parses it, saves its code and tells the UI roots, after which Get
 * answers from the new texts.
 */
#include "platform/atlas/Localization.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/atlas/UIRoot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Messages.h"
#include "platform/engine/GameObject.h"
#include "platform/host/DeviceLocale.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

// The engine's one table.
struct TableSlot {
  Handle<Localization> table;
};

TableSlot* Slot() {
  Engine* engine = Engine::Current();
  return engine ? &engine->Service<TableSlot>() : nullptr;
}

// One fallback for the whole process, held apart from the tables, so it stays set when a table is
// replaced.
Localization::Fallback& FallbackSlot() {
  static Localization::Fallback fallback;
  return fallback;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

std::string LineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only a backslash followed by "n" is converted; other backslashes, and one at the very end,
    // are copied as they are.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

bool SystemLanguageIsChinese() {
  const DeviceLocale locale = DeviceLocale::FromEnvironment([](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  });
  return locale.language == "zh";
}

}  // namespace

std::shared_ptr<Localization> Localization::Existing() {
  TableSlot* slot = Slot();
  return slot ? slot->table.lock() : nullptr;
}

std::shared_ptr<Localization> Localization::instance() {
  if (!Engine::Current()) return nullptr;
  if (auto table = Existing()) return table;
  const std::shared_ptr<GameObject> hidden = GameObject::Create(std::string(kHiddenName));
  // Awake registers it and keeps it across scene loads.
  return hidden->AddComponent<Localization>();
}

void Localization::Awake() {
  TableSlot* slot = Slot();
  if (!slot) return;
  if (gameObject()->name() != kHiddenName && slot->table && slot->table.get() != this) {
    // A scene's own table replaces the one carried over.
    Object::Destroy(slot->table->gameObject());
    // Emptied at once, so the check below finds the slot free and this table registers itself.
    slot->table.reset();
  }
  if (slot->table) {
    // Reached by a table under the hidden name while another is registered: the newcomer gives way
    // and removes its own object.
    if (slot->table.get() != this) Object::Destroy(gameObject());
    return;
  }
  slot->table = std::static_pointer_cast<Localization>(shared_from_this());
  Object::DontDestroyOnLoad(gameObject());
  set_currentLanguage(Settings::Current().GetString(kSavedKey, startingLanguage));
  // The code is still empty when the first choice had no asset. The device's language decides
  // then, provided the scene set any assets.
  if (mLanguage.empty() && !languages.empty()) set_currentLanguage(SystemLanguageIsChinese() ? "zh_TW" : "en_US");
}

void Localization::OnDestroy() {
  TableSlot* slot = Slot();
  // A table that was replaced or turned away must not empty the slot its successor holds.
  if (slot && slot->table.get() == this) slot->table.reset();
}

void Localization::set_currentLanguage(const std::string& code) {
  if (code == mLanguage) return;
  startingLanguage = code;
  if (code.empty()) {
    Clear();
    return;
  }
  for (const TextAsset& asset : languages) {
    if (asset.name == code) {
      Load(asset);
      return;
    }
  }
  if (std::optional<TextAsset> builtIn = Resources::LoadText(code)) {
    // Load takes the current code from the asset's name, and the test for an unchanged language
    // compares against it.
    builtIn->name = code;
    Load(*builtIn);
    return;
  }
  Clear();
}

void Localization::Load(const TextAsset& asset) {
  mLanguage = asset.name;
  Settings::Current().SetString(kSavedKey, mLanguage);
  // The texts are replaced before the broadcast, so receivers already look up the new language.
  mDictionary = Parse(asset.text());
  const Value self(std::static_pointer_cast<Localization>(shared_from_this()));
  for (UIRoot* root : UIRoot::list()) {
    root->gameObject()->BroadcastMessage(kOnLocalize, self, SendMessageOptions::DontRequireReceiver);
  }
}

void Localization::Clear() {
  mDictionary.clear();
  Settings::Current().DeleteKey(kSavedKey);
}

Localization::TextMap Localization::Parse(std::string_view text) {
  TextMap map;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (Trim(line).starts_with("//")) continue;
    // Only the first "=" splits: "a = b = c" gives key "a" and value "b = c". Trimming also drops
    // the "\r" of Windows line endings.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty() || value.empty()) continue;
    map.insert_or_assign(std::string(key), LineBreaks(value));
  }
  return map;
}

bool Localization::Exists(const std::string& key) const { return mDictionary.contains(key); }

std::string Localization::Get(const std::string& key) const {
  // For "Start" this tries "Start Mobile" first; Parse keeps spaces inside a key, so such lines
  // match.
  if (auto it = mDictionary.find(key + std::string(kMobileSuffix)); it != mDictionary.end()) return it->second;
  if (auto it = mDictionary.find(key); it != mDictionary.end()) return it->second;
  // Calling an empty std::function throws, hence the test.
  std::string answer = FallbackSlot() ? FallbackSlot()(key) : std::string();
  return answer.empty() ? key : answer;
}

void Localization::SetFallback(Fallback fallback) { FallbackSlot() = std::move(fallback); }

}  // namespace platform
