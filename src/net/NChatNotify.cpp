#include "net/NChatNotify.h"

#include <memory>

#include "net/ASObject.h"

NChatNotify::NChatNotify() {
  static const FieldList kFields = Fields({
      {DEFINE_STRING, "msg"},
      {DEFINE_AMF_OBJECT, "other"},
  });
  structDefine = kFields;
  Store("other", std::make_shared<ASObject>());
}

platform::Value NChatNotify::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatNotify::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatNotify.other: an ASObject is needed");
  Store("other", value.IsNull() ? platform::Value() : value);
}
