#include "net/NChatOnlineList.h"

#include <memory>

#include "net/NChatInfo.h"

NChatOnlineList::NChatOnlineList() {
  static const FieldList kFields = Fields({
      {DEFINE_ARRAY, "list", DEFINE_OBJECT, [] { return std::shared_ptr<NDataObject>(std::make_shared<NChatInfo>(NChatInfo::ToRead{})); }},
  });
  structDefine = kFields;
  Store("list", platform::ValueList{});
}

platform::Value NChatOnlineList::list() const {
  const platform::Value* stored = Stored("list", platform::Value::Type::List, true);
  return stored ? *stored : platform::Value();
}

void NChatOnlineList::set_list(const platform::Value& value) {
  if (!value.IsNull() && !value.IsList()) throw RecordError("NChatOnlineList.list: a list is needed");
  Store("list", value.IsNull() ? platform::Value() : value);
}
