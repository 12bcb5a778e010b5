#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the classes of the networking layer into the class registry, for the
// scripts, templates, AddComponent by name and messages by method name. The
// app calls each layer's function in layer order; tests call the same ones.
// Safe to call again: a class already registered stays as it was.
void RegisterNetClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class, beside the class.
void DeclareASObject(platform::ClassRegistry& registry);
void DeclareExceptionASO(platform::ClassRegistry& registry);
void DeclareObjectFactory(platform::ClassRegistry& registry);
void DeclareByteArray(platform::ClassRegistry& registry);
void DeclareByteStream(platform::ClassRegistry& registry);
void DeclareNDataObject(platform::ClassRegistry& registry);
void DeclareChatLogin(platform::ClassRegistry& registry);
void DeclareNChatMsg(platform::ClassRegistry& registry);
void DeclareNChatNotify(platform::ClassRegistry& registry);
void DeclareNChatOnlineList(platform::ClassRegistry& registry);
void DeclareNRoomInfo(platform::ClassRegistry& registry);
void DeclareNRoomList(platform::ClassRegistry& registry);
void DeclareNChatInfo(platform::ClassRegistry& registry);
void DeclareNDataPack(platform::ClassRegistry& registry);
void DeclareChatDataHandler(platform::ClassRegistry& registry);
void DeclareWGSocketNew(platform::ClassRegistry& registry);
void DeclareByteSocketHanler(platform::ClassRegistry& registry);
void DeclareBlackJackSocketHandler(platform::ClassRegistry& registry);
void DeclareWebClientEx(platform::ClassRegistry& registry);

}  // namespace Lbind
