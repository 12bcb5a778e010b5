#include <memory>

#include "net/ByteArray.h"
#include "net/NDataObject.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareNDataObject(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NDataObject>()
      .Base("zu.framework.data.DependencyObject")
      .Constructor<>()
      .Constructor([](const platform::Value&) { return std::make_shared<NDataObject>(); })
      .StaticProperty("DEFINE_NULL", [] { return NDataObject::DEFINE_NULL; })
      .StaticProperty("DEFINE_BYTE", [] { return NDataObject::DEFINE_BYTE; })
      .StaticProperty("DEFINE_SHORT", [] { return NDataObject::DEFINE_SHORT; })
      .StaticProperty("DEFINE_INT32", [] { return NDataObject::DEFINE_INT32; })
      .StaticProperty("DEFINE_UINT32", [] { return NDataObject::DEFINE_UINT32; })
      .StaticProperty("DEFINE_INT64", [] { return NDataObject::DEFINE_INT64; })
      .StaticProperty("DEFINE_UINT64", [] { return NDataObject::DEFINE_UINT64; })
      .StaticProperty("DEFINE_BOOL", [] { return NDataObject::DEFINE_BOOL; })
      .StaticProperty("DEFINE_STRING", [] { return NDataObject::DEFINE_STRING; })
      .StaticProperty("DEFINE_ARRAY", [] { return NDataObject::DEFINE_ARRAY; })
      .StaticProperty("DEFINE_OBJECT", [] { return NDataObject::DEFINE_OBJECT; })
      .StaticProperty("DEFINE_FLOAT", [] { return NDataObject::DEFINE_FLOAT; })
      .StaticProperty("DEFINE_DOUBLE", [] { return NDataObject::DEFINE_DOUBLE; })
      .StaticProperty("DEFINE_AMF_OBJECT", [] { return NDataObject::DEFINE_AMF_OBJECT; })
      .Method("writeExternal", &NDataObject::writeExternal)
      .Method("readExternal", &NDataObject::readExternal)
      .Static("readSingle", [](ByteArray& bytes, std::int32_t type, const platform::Value& data, std::int32_t stype) {
        return NDataObject::readSingle(bytes, type, data, stype, nullptr);
      })
      .Register(registry);
}

}  // namespace Lbind
