#include "net/NetClasses.h"

#include "net/NamesAbove.h"

void RegisterNetClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareASObject(registry);
  Lbind::DeclareExceptionASO(registry);
  Lbind::DeclareObjectFactory(registry);
  Lbind::DeclareByteArray(registry);
  Lbind::DeclareByteStream(registry);
  Lbind::DeclareNDataObject(registry);
  Lbind::DeclareChatLogin(registry);
  Lbind::DeclareNChatMsg(registry);
  Lbind::DeclareNChatNotify(registry);
  Lbind::DeclareNChatOnlineList(registry);
  Lbind::DeclareNRoomInfo(registry);
  Lbind::DeclareNRoomList(registry);
  Lbind::DeclareNChatInfo(registry);
  Lbind::DeclareNDataPack(registry);
  Lbind::DeclareChatDataHandler(registry);
  Lbind::DeclareWGSocketNew(registry);
  Lbind::DeclareByteSocketHanler(registry);
  Lbind::DeclareBlackJackSocketHandler(registry);
  Lbind::DeclareWebClientEx(registry);
  net::above::Expect(registry);
}
