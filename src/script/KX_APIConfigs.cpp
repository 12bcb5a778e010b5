// The module manifest: reading once, merging, writing, and which files of a
// remote manifest need a download.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/Debuger.h"
#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ValueJson.h"
#include "platform/storage/AtomicFile.h"
#include "script/KX_API.h"
#include "script/ResourcePaths.h"

namespace fs = std::filesystem;
using platform::Value;
using platform::ValueDict;

// Holds the manifest as one shared dictionary, keyed by module and then by file path, and keeps
// the copy on disk in step with it. GetConfigsHt fills the dictionary on first use, and merging
// and comparing both call it first because they dereference the pointer directly. A merge changes
// the dictionary and then writes it out whole as JSON; a comparison checks a remote list against
// it and against the files on disk. The resource helpers turn script values into plain
// dictionaries and resolve paths.
std::shared_ptr<ValueDict> KX_API::configsHt;

namespace resource {

std::string WithoutSpaces(std::string text) {
  // Only the space character goes, also inside quoted text: "a b" becomes "ab". Tabs and line
  // breaks stay.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

bool IsFile(const std::string& path) {
  // The error_code form makes a missing or unreadable path answer false instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool SkippedBundle(std::string_view path) {
  // Only names ending in ".ab" can be skipped, and the platform name may stand anywhere in the
  // path.
  return path.ends_with(".ab") && path.find(API::GetTargetPlatform()) == std::string_view::npos;
}

std::string_view WithoutLeadingSlash(std::string_view path) {
  // One slash at most is dropped: "//a" becomes "/a".
  if (path.starts_with('/')) path.remove_prefix(1);
  return path;
}

std::optional<std::string> LocalFile(const std::string& assetRoot, std::string_view relative) {
  // An empty result means the path was refused. A path with no file behind it still comes back, as
  // its place below assetRoot; the packaged copy is chosen only when that place holds no file and
  // the package does.
  auto local = KX_API::ConfinedFile(assetRoot, relative);
  if (!local) return std::nullopt;
  if (IsFile(*local)) return local;
  std::string packaged = Util::AppContentPath();
  if (!packaged.empty()) {
    if (auto inPackage = KX_API::ConfinedFile(packaged, relative); inPackage && IsFile(*inPackage)) return inPackage;
  }
  return local;
}

ValueDict Entries(const Value& list) {
  // A dictionary is copied, a list is numbered from 1 (two items get the keys 1 and 2), and any
  // other value gives an empty dictionary.
  Value host = platform::HostForm(list);
  if (auto dict = host.AsDict()) return *dict;
  ValueDict dict;
  if (auto items = host.AsList()) {
    for (std::size_t i = 0; i < items->size(); ++i) dict.Set(platform::DictKey::Integer(i + 1), (*items)[i]);
  }
  return dict;
}

ValueDict TextProperties(const Value& entry) {
  ValueDict properties;
  // Names and values both become text, so later comparisons never depend on whether a property
  // arrived as a number or a string.
  for (const auto& [key, value] : Entries(entry)) properties.Set(key.ToString(), Value(value.ToString()));
  return properties;
}

Value Sorted(const Value& value) {
  if (auto dict = value.AsDict()) {
    std::vector<const ValueDict::Entry*> entries;
    for (const auto& entry : *dict) entries.push_back(&entry);
    // Keys are ordered by their text, so 10 comes before 2. The pointers stay valid because dict
    // holds the source dictionary until the copy is built.
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first.ToString() < b->first.ToString(); });
    ValueDict sorted;
    for (const auto* entry : entries) sorted.Set(entry->first, Sorted(entry->second));
    return Value(std::move(sorted));
  }
  if (auto list = value.AsList()) {
    platform::ValueList items;
    // List items keep their order; only dictionaries nested in them are sorted.
    for (const auto& item : *list) items.push_back(Sorted(item));
    return Value(std::move(items));
  }
  return value;
}

}  // namespace resource

std::string KX_API::GetConfigs() {
  std::string path = Util::GetDataPath() + std::string(kConfigName);
  std::error_code ec;
  bool exists = fs::exists(path, ec);
  fs::path full = fs::absolute(path, ec);
  Debuger::LogError(Value("configPath====>" + path + ">>>" + (exists ? "True" : "False") + ">>>>" + full.string() +
                          ">>>>" + full.parent_path().string()));
  // The packaged manifest serves until the data folder has one of its own.
  if (!exists) path = Util::AppContentPath() + "/" + std::string(kConfigName);
  Debuger::LogError(Value("configPath====>" + path));
  if (!resource::IsFile(path)) return {};
  try {
    return resource::WithoutSpaces(Util::GetFileText(path));
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("the manifest cannot be read: ") + e.what());
    return {};
  }
}

Value KX_API::GetConfigsHt() {
  // An unreadable or malformed manifest is stored as an empty table, which also counts as loaded:
  // later calls do not read the file again.
  if (!configsHt) {
    auto parsed = platform::FromJson(GetConfigs());
    if (parsed && parsed->IsDict()) {
      configsHt = parsed->AsDict();
      for (const char* module : {"hall", "Baccarat", "roulettist"}) {
        if (const Value* entry = configsHt->Find(module)) {
          platform::Log::Debug(std::string("_____") + module + "@@@@:" + platform::ToJson(*entry));
        }
      }
    } else {
      configsHt = std::make_shared<ValueDict>();
    }
  }
  return Value::SharedDict(configsHt);
}

void KX_API::SetConfigs(const Value& config) {
  // Sorting first makes the text independent of the order in which entries were merged.
  std::string text = resource::WithoutSpaces(platform::ToJson(resource::Sorted(platform::HostForm(config))));
  std::string error;
  if (!platform::WriteFileAtomically(Util::GetDataPath() + std::string(kConfigName), text, &error)) {
    throw std::runtime_error("the manifest cannot be written: " + error);
  }
}

void KX_API::UpdateConfigs(std::string_view moduleKey, const Value& table) {
  if (table.IsNull()) return;
  // Called for its side effect: configsHt must be set before it is used below.
  GetConfigsHt();
  ValueDict module;
  // Works on a copy of the module, which replaces the stored one only after every entry is merged.
  if (auto existing = configsHt->Get(moduleKey).AsDict()) module = *existing;
  for (const auto& [key, value] : resource::Entries(table)) {
    std::string path = key.ToString();
    ValueDict properties;
    // Properties the table does not mention survive: {md5: 1, size: 2} merged with {md5: 3} gives
    // {md5: 3, size: 2}. Files it does not mention stay listed too.
    if (auto existing = module.Get(path).AsDict()) properties = *existing;
    for (const auto& [name, property] : resource::TextProperties(value)) properties.Set(name, property);
    module.Set(path, Value(std::move(properties)));
  }
  configsHt->Set(moduleKey, Value(std::move(module)));
  // A failed write throws from here, when the table in memory already holds the merge.
  SetConfigs(Value::SharedDict(configsHt));
}

std::string KX_API::CheckNeedUpdateFiles(const Value& list, std::string_view moduleKey, std::string_view md5Key) {
  GetConfigsHt();
  ValueDict local;
  if (auto existing = configsHt->Get(moduleKey).AsDict()) local = *existing;
  std::string root = AssetRoot().value_or(Util::GetDataPath());
  ValueDict result;
  for (const auto& [key, value] : resource::Entries(list)) {
    // The numbered keys of a plain list carry no path, so such entries are passed over.
    if (!key.IsText()) continue;
    if (resource::SkippedBundle(key.text())) continue;
    std::string path(resource::WithoutLeadingSlash(key.text()));
    auto file = resource::LocalFile(root, path);
    if (!file) continue;  // a path that would leave the asset root is never fetched
    ValueDict remote = resource::TextProperties(value);
    bool exists = resource::IsFile(*file);
    auto localEntry = local.Get(path).AsDict();
    // A file is left out only when it exists, has a local entry and both md5 texts agree. The md5
    // comes from the manifest; the file's content is not hashed here.
    if (exists && localEntry) {
      std::string now = remote.Get(md5Key).ToString();
      std::string last = localEntry->Get(md5Key).ToString();
      if (now == last) continue;
      platform::Log::Debug("======== !nowMd5.Equals (lastMd5) =========nowMd5:" + now + "____lastMd5:" + last);
    } else if (exists) {
      platform::Log::Debug("========temp == null=========");
    } else {
      platform::Log::Debug("========! File.Exists=========：allUrl：" + *file);
    }
    // The result is keyed without the leading slash, the same form used for the local lookup.
    result.Set(path, Value(std::move(remote)));
    platform::Log::Debug("____needUpdate___Key:" + path);
  }
  std::string text = resource::WithoutSpaces(platform::ToJson(Value(std::move(result))));
  platform::Log::Debug("needUpdateStr-----------------------" + text);
  return text;
}
