#include "net/NChatInfo.h"

std::int32_t NChatInfo::fakeuid = 1000000000;

NChatInfo::NChatInfo() {
  set_golds(0);
  set_online(true);
  set_roomid("");
  set_roomidx(0);
  set_gameid(10);
  set_tableid(0);
}

std::int32_t NChatInfo::uid() {
  const platform::Value* stored = prop.Find("uid");
  if (!stored || stored->IsNull()) {
    ++fakeuid;
    set_uid(fakeuid);
    return fakeuid;
  }
  return model::ReadInt32(*this, "uid", 0);
}
