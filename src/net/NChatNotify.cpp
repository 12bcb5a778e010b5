#include "net/NChatNotify.h"

#include <memory>

#include "net/ASObject.h"

NChatNotify::NChatNotify() {
  structDefine = {
      {DEFINE_STRING, "msg"},
      {DEFINE_AMF_OBJECT, "other"},
  };
  SET("other", std::make_shared<ASObject>());
}

platform::Value NChatNotify::other() const {
  const platform::Value* stored = prop.Find("other");
  return stored ? *stored : platform::Value();
}

void NChatNotify::set_other(const platform::Value& value) {
  if (!value.IsNull() && !value.AsObject<ASObject>()) throw RecordError("NChatNotify.other: an ASObject is needed");
  SET("other", value.IsNull() ? platform::Value() : value);
}
