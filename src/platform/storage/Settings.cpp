#include "platform/storage/Settings.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/ErrorText.h"
#include "platform/engine/Log.h"
#include "platform/runtime/ServiceSlot.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"
#include "platform/storage/QuotedPath.h"

namespace platform {
namespace {

// Written in a fixed order so the file reads naturally. Read back through the
// tree-backed json: the order does not matter then, and ordered_json's
// linear key search would make loading a large table quadratic.
using WriteJson = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

constexpr int kFormatVersion = 1;

// JSON has no infinities or NaN; they are written as these words instead.
constexpr const char* kInfinity = "inf";
constexpr const char* kNegativeInfinity = "-inf";
constexpr const char* kNotANumber = "nan";

WriteJson EncodeFloat(float value) {
  if (std::isnan(value)) return kNotANumber;
  if (std::isinf(value)) return value > 0 ? kInfinity : kNegativeInfinity;
  // Widening to double is exact, and the double is written with enough digits
  // to read back the same double, hence the same float.
  return static_cast<double>(value);
}

std::optional<float> DecodeFloat(const ReadJson& json) {
  if (json.is_string()) {
    const auto& word = json.get_ref<const std::string&>();
    if (word == kInfinity) return std::numeric_limits<float>::infinity();
    if (word == kNegativeInfinity) return -std::numeric_limits<float>::infinity();
    if (word == kNotANumber) return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
  }
  if (!json.is_number()) return std::nullopt;
  double value = json.get<double>();
  // Outside float's range the conversion is undefined; a hand edit, not ours.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int> DecodeInt(const ReadJson& json) {
  if (json.is_number_unsigned()) {
    auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(value);
  }
  if (json.is_number_integer()) {
    auto value = json.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
  }
  return std::nullopt;
}

// The same stored value: same type and, for floats, the same bits (so -0.0
// and 0.0, or two NaNs of different payloads, are changes).
template <typename Variant>
bool SameValue(const Variant& a, const Variant& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Settings::SetAside(std::string_view why) {
  std::string error;
  if (std::optional<std::filesystem::path> aside = MoveAside(file_, "damaged", &error)) {
    Log::Error("Settings: " + QuotedPath(file_) + " is damaged (" + std::string(why) + "); moved aside to " +
               QuotedPath(*aside) + "; starting with no saved settings");
    return;
  }
  // It could not be moved, so it must not be replaced either.
  keepReason_ = "it is damaged and could not be moved aside";
  keepIsFailure_ = true;
  Log::Error("Settings: " + QuotedPath(file_) + " is damaged (" + std::string(why) + ") and " + error +
             "; starting with no saved settings, and it will not be replaced");
}

void Settings::Load() {
  RemoveStaleTemporaries(file_);
  FileRead read = ReadRegularFile(file_, kMaxFileBytes);
  switch (read.status) {
    case FileRead::Status::Missing: return;  // the first run, not a fault
    case FileRead::Status::Read: break;
    case FileRead::Status::TooLarge: return SetAside(read.error);
    case FileRead::Status::NotRegular:
      keepReason_ = "it is not a regular file";
      keepIsFailure_ = true;
      Log::Error("Settings: cannot read " + QuotedPath(file_) + ": " + read.error +
                 "; starting with no saved settings, and it will be left alone");
      return;
    case FileRead::Status::Failed: return SetAside("cannot read it: " + read.error);
  }

  // Parse errors name the position and the kind of fault only: the parser's
  // own text quotes what it last read, which can be a stored token.
  ReadJson root;
  try {
    root = ReadJson::parse(read.content);
  } catch (const ReadJson::parse_error& e) {
    return SetAside(e.byte > read.content.size() ? "cut short after byte " + std::to_string(read.content.size())
                                                  : "not valid JSON at byte " + std::to_string(e.byte));
  } catch (const ReadJson::exception&) {
    return SetAside("not valid JSON");
  }
  if (!root.is_object()) return SetAside("not a JSON object");
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() < kFormatVersion) {
    return SetAside("unknown format version");
  }
  auto values = root.find("values");
  if (version->get<std::int64_t>() > kFormatVersion) {
    keepReason_ = "it was written by a newer version (format " + std::to_string(version->get<std::int64_t>()) + ")";
    Log::Warning("Settings: " + QuotedPath(file_) + " was written by a newer version (format " +
                 std::to_string(version->get<std::int64_t>()) +
                 "); its settings are read-only for this run and it will not be replaced");
    if (values == root.end() || !values->is_object()) return;
  } else if (values == root.end() || !values->is_object()) {
    return SetAside("no \"values\" object");
  }

  // One odd entry (a hand edit, a value from a newer client) should not cost
  // the player every other setting, so it alone is dropped.
  for (const auto& [key, entry] : values->items()) {
    std::optional<Value> value;
    if (entry.is_object() && entry.size() == 1) {
      auto only = entry.begin();
      const std::string& type = only.key();
      const ReadJson& raw = only.value();
      if (type == "int") {
        if (auto number = DecodeInt(raw)) value = *number;
      } else if (type == "float") {
        if (auto number = DecodeFloat(raw)) value = *number;
      } else if (type == "string") {
        if (raw.is_string()) value = raw.get<std::string>();
      }
    }
    if (!value) {
      Log::Warning("Settings: ignoring unreadable entry " + QuoteInput(key) + " in " + QuotedPath(file_));
      continue;
    }
    values_.insert_or_assign(key, std::move(*value));
  }
}

template <typename T>
const T* Settings::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

void Settings::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  changed_ = true;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const int* value = Find<int>(key);
  return value != nullptr ? *value : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) { Put(key, value); }
void Settings::SetFloat(std::string_view key, float value) { Put(key, value); }
void Settings::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed_ = true;
}

void Settings::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  changed_ = true;
}

bool Settings::Save() {
  if (!changed_) return true;
  if (!keepReason_.empty()) {
    // Said once a run, not at every save a script asks for.
    if (!keepReported_) {
      keepReported_ = true;
      const std::string line = "Settings: not saving to " + QuotedPath(file_) + ": " + keepReason_;
      keepIsFailure_ ? Log::Error(line) : Log::Warning(line + "; the changes last for this run only");
    }
    return !keepIsFailure_;
  }
  // The keys are unique already, so the object is built in one pass instead
  // of through ordered_json's searching insert.
  std::vector<std::pair<std::string, WriteJson>> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    WriteJson entry = WriteJson::object();
    if (const int* number = std::get_if<int>(&value)) {
      entry["int"] = *number;
    } else if (const float* real = std::get_if<float>(&value)) {
      entry["float"] = EncodeFloat(*real);
    } else {
      entry["string"] = std::get<std::string>(value);
    }
    entries.emplace_back(key, std::move(entry));
  }
  WriteJson root = WriteJson::object();
  root["version"] = kFormatVersion;
  root["values"] = WriteJson::object_t(std::make_move_iterator(entries.begin()),
                                       std::make_move_iterator(entries.end()));

  std::string text;
  try {
    text = root.dump(2);
  } catch (const WriteJson::type_error&) {
    // Keys and texts are meant to be UTF-8, but a script can hand over any
    // bytes. Saving the rest matters more than those bytes.
    text = root.dump(2, ' ', false, WriteJson::error_handler_t::replace);
    Log::Warning("Settings: invalid UTF-8 in a key or text replaced while saving " + QuotedPath(file_));
  }
  text += '\n';

  std::string error;
  if (!Folders::CreatePrivateFolders(file_.parent_path(), &error) || !WriteFileAtomically(file_, text, &error)) {
    Log::Error("Settings: cannot save " + QuotedPath(file_) + ": " + error);
    return false;
  }
  changed_ = false;
  return true;
}

namespace {

ServiceSlot<Settings>& CurrentSlot() {
  static ServiceSlot<Settings> slot([] { return std::make_shared<Settings>(Folders::SettingsFile()); });
  return slot;
}

}  // namespace

Settings& Settings::Current() { return CurrentSlot().Get(); }

void Settings::SetCurrent(std::shared_ptr<Settings> settings) { CurrentSlot().Set(std::move(settings)); }

}  // namespace platform
