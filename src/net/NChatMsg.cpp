#include "net/NChatMsg.h"

#include "net/ASObject.h"

NChatMsg::NChatMsg() {
  static const FieldList kFields = Fields({
      {DEFINE_BYTE, "type"},      {DEFINE_INT32, "fromid"}, {DEFINE_STRING, "fromname"},
      {DEFINE_STRING, "fromnick"}, {DEFINE_INT32, "toid"},   {DEFINE_STRING, "toname"},
      {DEFINE_STRING, "tonick"},   {DEFINE_STRING, "msg"},   {DEFINE_AMF_OBJECT, "other"},
  });
  structDefine = kFields;
  // The values set at construction, in their order; a new record has no
  // listener yet, so copying them in is what setting them one by one does.
  static const platform::ValueDict kDefaults = [] {
    platform::ValueDict defaults;
    defaults.Set("type", std::uint8_t{1});
    defaults.Set("toid", std::int32_t{0});
    defaults.Set("tonick", std::string());
    defaults.Set("toname", std::string());
    defaults.Set("fromid", std::int32_t{0});
    defaults.Set("fromname", std::string());
    defaults.Set("fromnick", std::string());
    return defaults;
  }();
  prop = kDefaults;
}

std::uint8_t NChatMsg::type() {
  const platform::Value* stored = Stored("type", platform::Value::Type::UInt8, true);
  if (stored != nullptr && !stored->IsNull()) return static_cast<std::uint8_t>(stored->AsInt());
  Store("type", std::uint8_t{1});
  return 1;
}

platform::Value NChatMsg::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatMsg::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatMsg.other: an ASObject is needed");
  Store("other", value.IsNull() ? platform::Value() : value);
}
