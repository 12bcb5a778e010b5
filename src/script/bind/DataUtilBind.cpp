#include "core/DataUtil.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

void DeclareDataUtil() {
  static const bool declared = [] {
    platform::ClassBuilder<DataUtil>("DataUtil")
        // Hash(key, value, key, value, ...), as many as the script gives.
        .RawStatic("Hash", [](std::span<const platform::Value> args) { return platform::Value(DataUtil::Hash(args)); })
        .Register();
    return true;
  }();
  (void)declared;
}

void BindDataUtil(platform::LuaState& state) {
  DeclareDataUtil();
  Publish(state, "DataUtil");
}

}  // namespace Lbind
