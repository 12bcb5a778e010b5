#pragma once

// The script declarations of the host classes on the export list, one file
// per class in this folder (the classes live in layers below the script
// host, so their declarations for the scripts live here).
//
// DeclareX puts class X (and its nested enumerations) into the class
// registry; it runs once per process however often it is called. BindX
// declares it and installs it in a state under its full name.

#include <string_view>

namespace platform {
class LuaState;
}

namespace Lbind {

// Installs a declared class in the state; a failure is logged.
void Publish(platform::LuaState& state, std::string_view fullName);

#define LBIND_CLASS(Name) \
  void Declare##Name();   \
  void Bind##Name(platform::LuaState& state);

LBIND_CLASS(GameTypeScript)
LBIND_CLASS(HallFloatChatMsg)
LBIND_CLASS(API)
LBIND_CLASS(DebugTools)
LBIND_CLASS(WebClient)
LBIND_CLASS(StringTools)
LBIND_CLASS(ExternalInterface)
LBIND_CLASS(MessengerHelper)
LBIND_CLASS(Base)
LBIND_CLASS(Configs)
LBIND_CLASS(SoundsManager)
LBIND_CLASS(DataUtil)
LBIND_CLASS(NumberUtil)
LBIND_CLASS(ComEvent)
LBIND_CLASS(KX_API)
LBIND_CLASS(KX_Utils)
LBIND_CLASS(Loom)
LBIND_CLASS(kx)
LBIND_CLASS(Util)
LBIND_CLASS(LanguageManager)

#undef LBIND_CLASS

// The base of the data records and their change event: not on the export
// list, declared so that records can name their base.
void DeclareDependencyObject();

}  // namespace Lbind
