#include "net/NChatInfo.h"

#include <charconv>
#include <memory>
#include <string>

#include "net/ASObject.h"

std::atomic<std::int32_t> NChatInfo::fakeuid{1000000000};

NChatInfo::NChatInfo() : NChatInfo(ToRead{}) { *prop.Find("other") = platform::Value(std::make_shared<ASObject>()); }

NChatInfo::NChatInfo(ToRead) {
  static const FieldList kFields = Fields({
      {DEFINE_INT32, "uid"},
      {DEFINE_UINT64, "golds"},
      {DEFINE_BOOL, "online"},
      {DEFINE_STRING, "roomid"},
      {DEFINE_INT32, "tableid"},
      {DEFINE_AMF_OBJECT, "other", 0, nullptr,
       [](NDataObject& self, const platform::Value& value) { static_cast<NChatInfo&>(self).f_other(value); }},
  });
  structDefine = kFields;
  // The values set at construction, in their order. A new record has no
  // listener yet, so copying them in is what setting them one by one does.
  static const platform::ValueDict kDefaults = [] {
    platform::ValueDict defaults;
    defaults.Set("golds", std::uint64_t{0});
    defaults.Set("online", true);
    defaults.Set("roomid", std::string());
    defaults.Set("roomidx", std::int32_t{0});
    defaults.Set("gameid", std::int32_t{10});
    defaults.Set("tableid", std::int32_t{0});
    defaults.Set("other", platform::Value());
    return defaults;
  }();
  prop = kDefaults;
}

std::int32_t NChatInfo::uid() {
  const platform::Value* stored = Stored("uid", platform::Value::Type::Int32, true);
  if (stored != nullptr && !stored->IsNull()) return static_cast<std::int32_t>(stored->AsInt());
  // Wraps like the 32-bit counter it is, without overflowing a signed int.
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(fakeuid.fetch_add(1)) + 1u);
  Store("uid", next);
  return next;
}

platform::Value NChatInfo::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatInfo::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatInfo.other: an ASObject is needed");
  Store("other", value.IsNull() ? platform::Value() : value);
}

namespace {

void Require(const platform::Value& value, platform::Value::Type kind, std::string_view key) {
  if (value.type() != kind) {
    throw RecordError("other." + std::string(key) + " holds " + std::string(platform::Value::TypeName(value.type())) +
                      ", not " + std::string(platform::Value::TypeName(kind)));
  }
}

}  // namespace

void NChatInfo::f_other(const platform::Value& value) {
  const auto object = value.AsObject<ASObject>();
  if (!object && !value.IsNull()) {
    throw RecordError("other holds " + std::string(platform::Value::TypeName(value.type())) + ", not an ASObject");
  }
  Store("other", object ? value : platform::Value(std::make_shared<ASObject>()));
  if (!object) return;

  // One pass over the object finds what it holds of the copied keys; they
  // are then stored in their fixed order.
  enum class Kind { Int, Text };
  struct Copied {
    std::string_view key;
    Kind kind;
  };
  static constexpr Copied kCopied[] = {
      {"rid", Kind::Int},       {"uid", Kind::Int},      {"id", Kind::Int},     {"roomidx", Kind::Int},
      {"gameid", Kind::Int},    {"nickname", Kind::Text}, {"username", Kind::Text}, {"level", Kind::Int},
      {"roomid", Kind::Text},   {"tableid", Kind::Int},  {"golds", Kind::Text},
  };
  constexpr std::size_t kCount = sizeof kCopied / sizeof kCopied[0];
  constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  std::size_t at[kCount];
  for (std::size_t& slot : at) slot = kAbsent;
  for (std::size_t i = 0; i < object->Count(); ++i) {
    const std::string& key = object->KeyAt(i);
    if (key.size() < 2 || key.size() > 8) continue;  // no copied key is shorter or longer
    for (std::size_t k = 0; k < kCount; ++k) {
      if (kCopied[k].key.size() == key.size() && kCopied[k].key == key) {
        at[k] = i;
        break;
      }
    }
  }
  // A listener of this record may change other while it is copied from;
  // then every key is looked up again when its turn comes.
  const bool quiet = listeners.empty();
  const auto lookUp = [&](std::size_t k, platform::Value& item) {
    if (quiet) {
      if (at[k] == kAbsent) return false;
      item = object->ValueAt(at[k]);
      return true;
    }
    if (!object->ContainsKey(kCopied[k].key)) return false;
    item = object->Get(kCopied[k].key);
    return true;
  };
  for (std::size_t k = 0; k + 1 < kCount; ++k) {
    platform::Value item;
    if (!lookUp(k, item)) continue;
    if (kCopied[k].kind == Kind::Int) {
      Require(item, platform::Value::Type::Int32, kCopied[k].key);
    } else if (!item.IsNull()) {
      Require(item, platform::Value::Type::Text, kCopied[k].key);
    }
    Store(kCopied[k].key, std::move(item));
  }
  if (platform::Value item; lookUp(kCount - 1, item)) {
    const std::string text = item.ToString();
    std::uint64_t golds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), golds);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
      throw RecordError("other.golds \"" + text + "\" is not an unsigned 64-bit number");
    }
    Store("golds", golds);
  }
}
