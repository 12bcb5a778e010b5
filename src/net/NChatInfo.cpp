#include "net/NChatInfo.h"

#include <charconv>
#include <memory>
#include <string>

#include "net/ASObject.h"

std::atomic<std::int32_t> NChatInfo::fakeuid{1000000000};

NChatInfo::NChatInfo() {
  structDefine = {
      {DEFINE_INT32, "uid"},
      {DEFINE_UINT64, "golds"},
      {DEFINE_BOOL, "online"},
      {DEFINE_STRING, "roomid"},
      {DEFINE_INT32, "tableid"},
      {DEFINE_AMF_OBJECT, "other", 0, nullptr,
       [](NDataObject& self, const platform::Value& value) { static_cast<NChatInfo&>(self).f_other(value); }},
  };
  SET("golds", std::uint64_t{0});
  SET("online", true);
  SET("roomid", std::string());
  SET("roomidx", std::int32_t{0});
  SET("gameid", std::int32_t{10});
  SET("tableid", std::int32_t{0});
  SET("other", std::make_shared<ASObject>());
}

std::int32_t NChatInfo::uid() {
  const platform::Value* stored = Stored("uid", platform::Value::Type::Int32, true);
  if (stored != nullptr && !stored->IsNull()) return static_cast<std::int32_t>(stored->AsInt());
  // Wraps like the 32-bit counter it is, without overflowing a signed int.
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(fakeuid.fetch_add(1)) + 1u);
  SET("uid", next);
  return next;
}

platform::Value NChatInfo::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatInfo::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatInfo.other: an ASObject is needed");
  SET("other", value.IsNull() ? platform::Value() : value);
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
  SET("other", object ? value : platform::Value(std::make_shared<ASObject>()));
  if (!object) return;

  const auto copyInt = [&](std::string_view from) {
    if (!object->ContainsKey(from)) return;
    const platform::Value item = object->Get(from);
    Require(item, platform::Value::Type::Int32, from);
    SET(from, item);
  };
  const auto copyText = [&](std::string_view from) {
    if (!object->ContainsKey(from)) return;
    const platform::Value item = object->Get(from);
    if (!item.IsNull()) Require(item, platform::Value::Type::Text, from);
    SET(from, item);
  };
  copyInt("rid");
  copyInt("uid");
  copyInt("id");
  copyInt("roomidx");
  copyInt("gameid");
  copyText("nickname");
  copyText("username");
  copyInt("level");
  copyText("roomid");
  copyInt("tableid");
  if (object->ContainsKey("golds")) {
    const std::string text = object->Get("golds").ToString();
    std::uint64_t golds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), golds);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
      throw RecordError("other.golds \"" + text + "\" is not an unsigned 64-bit number");
    }
    SET("golds", golds);
  }
}
