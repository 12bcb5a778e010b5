#include <memory>

#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NChatOnlineList.h"
#include "net/NRoomInfo.h"
#include "net/NRoomList.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

// The concrete chat records: each has a constructor that ignores its one
// argument, a getter and a setter per property (ChatLogin: setters only),
// and NDataObject's operations through its base.
namespace Lbind {

namespace {

template <class R>
platform::ClassBuilder<R> Record() {
  platform::ClassBuilder<R> builder;
  builder.Base(std::string(NDataObject::kClassName))
      .template Constructor<>()
      .Constructor([](const platform::Value&) { return std::make_shared<R>(); });
  return builder;
}

// ChatLogin's properties are written, never read.
platform::Value WriteOnly(const ChatLogin&) { throw platform::ScriptError("ChatLogin's properties can only be set"); }

}  // namespace

void DeclareChatLogin(platform::ClassRegistry& registry) {
  Record<ChatLogin>()
      .Property("uid", &WriteOnly, &ChatLogin::set_uid)
      .Property("username", &WriteOnly, &ChatLogin::set_username)
      .Property("nickname", &WriteOnly, &ChatLogin::set_nickname)
      .Property("pkey", &WriteOnly, &ChatLogin::set_pkey)
      .Register(registry);
}

void DeclareNChatMsg(platform::ClassRegistry& registry) {
  Record<NChatMsg>()
      .StaticProperty("TYPE_PRIVATE", [] { return NChatMsg::TYPE_PRIVATE; })
      .StaticProperty("TYPE_WORLD", [] { return NChatMsg::TYPE_WORLD; })
      .StaticProperty("TYPE_ALL", [] { return NChatMsg::TYPE_ALL; })
      .StaticProperty("TYPE_ROOM", [] { return NChatMsg::TYPE_ROOM; })
      .StaticProperty("TYPE_RESULT_SYSTEM", [] { return NChatMsg::TYPE_RESULT_SYSTEM; })
      .StaticProperty("TYPE_RESULT_BROADCAST", [] { return NChatMsg::TYPE_RESULT_BROADCAST; })
      .StaticProperty("TYPE_GM", [] { return NChatMsg::TYPE_GM; })
      .StaticProperty("TYPE_GAME_BROADCAST", [] { return NChatMsg::TYPE_GAME_BROADCAST; })
      .StaticProperty("TYPE_BLOCK", [] { return NChatMsg::TYPE_BLOCK; })
      .Property("type", &NChatMsg::type, &NChatMsg::set_type)
      .Property("fromid", &NChatMsg::fromid, &NChatMsg::set_fromid)
      .Property("fromname", &NChatMsg::fromname, &NChatMsg::set_fromname)
      .Property("fromnick", &NChatMsg::fromnick, &NChatMsg::set_fromnick)
      .Property("toid", &NChatMsg::toid, &NChatMsg::set_toid)
      .Property("toname", &NChatMsg::toname, &NChatMsg::set_toname)
      .Property("tonick", &NChatMsg::tonick, &NChatMsg::set_tonick)
      .Property("msg", &NChatMsg::msg, &NChatMsg::set_msg)
      .Property("other", &NChatMsg::other, &NChatMsg::set_other)
      .Property("result", &NChatMsg::result, &NChatMsg::set_result)
      .Register(registry);
}

void DeclareNChatNotify(platform::ClassRegistry& registry) {
  Record<NChatNotify>()
      .Property("msg", &NChatNotify::msg, &NChatNotify::set_msg)
      .Property("other", &NChatNotify::other, &NChatNotify::set_other)
      .Register(registry);
}

void DeclareNChatOnlineList(platform::ClassRegistry& registry) {
  Record<NChatOnlineList>().Property("list", &NChatOnlineList::list, &NChatOnlineList::set_list).Register(registry);
}

void DeclareNRoomInfo(platform::ClassRegistry& registry) {
  Record<NRoomInfo>()
      .Property("roomid", &NRoomInfo::roomid, &NRoomInfo::set_roomid)
      .Property("tableid", &NRoomInfo::tableid, &NRoomInfo::set_tableid)
      .Property("onlinenum", &NRoomInfo::onlinenum, &NRoomInfo::set_onlinenum)
      .Register(registry);
}

void DeclareNRoomList(platform::ClassRegistry& registry) {
  Record<NRoomList>().Property("list", &NRoomList::list, &NRoomList::set_list).Register(registry);
}

void DeclareNChatInfo(platform::ClassRegistry& registry) {
  Record<NChatInfo>()
      .StaticProperty("fakeuid", [] { return NChatInfo::fakeuid.load(); })
      .Property("uid", &NChatInfo::uid, &NChatInfo::set_uid)
      .Property("golds", &NChatInfo::golds, &NChatInfo::set_golds)
      .Property("online", &NChatInfo::online, &NChatInfo::set_online)
      .Property("roomid", &NChatInfo::roomid, &NChatInfo::set_roomid)
      .Property("tableid", &NChatInfo::tableid, &NChatInfo::set_tableid)
      .Property("other", &NChatInfo::other, &NChatInfo::set_other)
      .Property("roomidx", &NChatInfo::roomidx, &NChatInfo::set_roomidx)
      .Property("gameid", &NChatInfo::gameid, &NChatInfo::set_gameid)
      .Property("cmd", &NChatInfo::cmd, &NChatInfo::set_cmd)
      .Property("rid", &NChatInfo::rid, &NChatInfo::set_rid)
      .Property("id", &NChatInfo::id, &NChatInfo::set_id)
      .Property("level", &NChatInfo::level, &NChatInfo::set_level)
      .Property("nickname", &NChatInfo::nickname, &NChatInfo::set_nickname)
      .Property("username", &NChatInfo::username, &NChatInfo::set_username)
      .Method("f_other", &NChatInfo::f_other)
      .Register(registry);
}

}  // namespace Lbind
