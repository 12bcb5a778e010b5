/*
 * Offers the random integer and number formatting helpers to scripts as static functions; the
 * class is declared once and then published by name into each state passed in.
 */
#include "core/NumberUtil.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

void DeclareNumberUtil() {
  static const bool declared = [] {
    platform::ClassBuilder<NumberUtil>("NumberUtil")
        .Static("randomInt", &NumberUtil::randomInt)
        .Static("formatAddDou", &NumberUtil::formatAddDou)
        .Static("formatLongNumber", &NumberUtil::formatLongNumber)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindNumberUtil(platform::LuaState& state) {
  DeclareNumberUtil();
  Publish(state, "NumberUtil");
}

}  // namespace Lbind
