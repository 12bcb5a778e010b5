#include "net/NRoomList.h"

#include <memory>

#include "net/NRoomInfo.h"

NRoomList::NRoomList() {
  static const FieldList kFields = Fields({
      {DEFINE_ARRAY, "list", DEFINE_OBJECT, [] { return std::shared_ptr<NDataObject>(std::make_shared<NRoomInfo>()); }},
  });
  structDefine = kFields;
  Store("list", platform::ValueList{});
}

platform::Value NRoomList::list() const {
  const platform::Value* stored = Stored("list", platform::Value::Type::List, true);
  return stored ? *stored : platform::Value();
}

void NRoomList::set_list(const platform::Value& value) {
  if (!value.IsNull() && !value.IsList()) throw RecordError("NRoomList.list: a list is needed");
  Store("list", value.IsNull() ? platform::Value() : value);
}
