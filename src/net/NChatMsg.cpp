#include "net/NChatMsg.h"

#include "net/ASObject.h"

NChatMsg::NChatMsg() {
  structDefine = {
      {DEFINE_BYTE, "type"},      {DEFINE_INT32, "fromid"}, {DEFINE_STRING, "fromname"},
      {DEFINE_STRING, "fromnick"}, {DEFINE_INT32, "toid"},   {DEFINE_STRING, "toname"},
      {DEFINE_STRING, "tonick"},   {DEFINE_STRING, "msg"},   {DEFINE_AMF_OBJECT, "other"},
  };
  SET("type", std::uint8_t{1});
  SET("toid", std::int32_t{0});
  SET("tonick", std::string());
  SET("toname", std::string());
  SET("fromid", std::int32_t{0});
  SET("fromname", std::string());
  SET("fromnick", std::string());
}

std::uint8_t NChatMsg::type() {
  const platform::Value* stored = Stored("type", platform::Value::Type::UInt8, true);
  if (stored != nullptr && !stored->IsNull()) return static_cast<std::uint8_t>(stored->AsInt());
  SET("type", std::uint8_t{1});
  return 1;
}

platform::Value NChatMsg::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatMsg::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatMsg.other: an ASObject is needed");
  SET("other", value.IsNull() ? platform::Value() : value);
}
