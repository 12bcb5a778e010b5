#include "net/NChatInfo.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareNChatInfo(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NChatInfo>()
      .Base("zu.framework.data.DependencyObject")
      .Constructor<>()
      .Property("uid", &NChatInfo::uid, &NChatInfo::set_uid)
      .Property("golds", &NChatInfo::golds, &NChatInfo::set_golds)
      .Property("online", &NChatInfo::online, &NChatInfo::set_online)
      .Property("roomid", &NChatInfo::roomid, &NChatInfo::set_roomid)
      .Property("tableid", &NChatInfo::tableid, &NChatInfo::set_tableid)
      .Property("roomidx", &NChatInfo::roomidx, &NChatInfo::set_roomidx)
      .Property("gameid", &NChatInfo::gameid, &NChatInfo::set_gameid)
      .Property("id", &NChatInfo::id, &NChatInfo::set_id)
      .StaticField("fakeuid", &NChatInfo::fakeuid)
      .Register(registry);
}

}  // namespace Lbind
