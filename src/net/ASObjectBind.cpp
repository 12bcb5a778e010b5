#include <memory>
#include <optional>
#include <string>

#include "net/ASObject.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareASObject(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ASObject>()
      .Constructor<>()
      .Constructor([](const std::string& typeName) { return std::make_shared<ASObject>(typeName); })
      .Constructor([](const platform::ValueDict& entries) { return std::make_shared<ASObject>(entries); })
      .Property(
          "TypeName",
          [](const ASObject& self) { return self.TypeName() ? platform::Value(*self.TypeName()) : platform::Value(); },
          [](ASObject& self, const platform::Value& name) {
            self.SetTypeName(name.IsText() ? std::optional<std::string>(name.AsText()) : std::nullopt);
          })
      .Field("gid", &ASObject::gid)
      .Property("IsTypedObject", &ASObject::IsTypedObject)
      .Property("Count", [](const ASObject& self) { return static_cast<std::int64_t>(self.Count()); })
      .Method("Add", &ASObject::Add)
      .Method("get_Item", [](const ASObject& self, const std::string& key) { return self.Get(key); })
      .Method("set_Item", [](ASObject& self, const std::string& key, const platform::Value& value) { self.Set(key, value); })
      .Method("ContainsKey", &ASObject::ContainsKey)
      .Method("Remove", &ASObject::Remove)
      .Method("Clear", &ASObject::Clear)
      .Method("Keys", &ASObject::Keys)
      .Method("getValue", &ASObject::getValue)
      .Method("ToString", &ASObject::ToString)
      .Register(registry);
}

}  // namespace Lbind
