#include "model/DererOzodRecords.h"
#include "model/FriendInfo.h"
#include "model/GameInfo.h"
#include "model/ModelClasses.h"
#include "model/StoredProperties.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

namespace {

constexpr const char* kRecordBase = "zu.framework.data.DependencyObject";

// The two table-state records share their properties and defaults.
template <class T>
void DeclareGameInfo(platform::ClassRegistry& registry) {
  platform::ClassBuilder<T> builder;
  builder.Base(kRecordBase).Constructor([] { return T::New(); }).Static("instance", &T::instance).Method("init", &T::init);
  model::StoredProperties<T>(builder)
      .Flag("gameServerReady", false)
      .Flag("gameStart", false)
      .Flag("startDragChip", false)
      .Flag("firstBanker", false)
      .Flag("BACCARAT_RESULT", false)
      .Int32("seatNum", 14)
      .Int32("totalBet", 0)
      .Int32("chipIndex", -1)
      .Int32("minBetDouble", 1)
      .Int32("maxBetDouble", 5)
      .Int32("bankerCondition", 10000)
      .Int32("ndeltexp", 0)
      .Int32("gameDeskBg", 1)
      .Int64("userWinChip", 0)
      .Int64("allPlayerTotalBet", 0)
      .Text("PKEY", "")
      .List("userWinChipArr")
      .List("roomUsernameList")
      .List("chipAmountArr")
      .List("chipIndexArr")
      .List("roomChipArr")
      .List("allChipAmountArr")
      .List("selfBetAmountArr")
      .List("realSelfBetAmountArr")
      .List("selfBetAmountPreArr")
      .List("allPlayerBetArr")
      .List("playerResult")
      .List("selfResult")
      .List("betinfo");
  builder.Register(registry);
}

}  // namespace

// Texts whose built-in default is a number read as that number's text.
void DeclareLegacyRecords(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Vorno::Game::FriendInfo> friendInfo;
  friendInfo.Base(kRecordBase).Constructor<>();
  model::StoredProperties<Vorno::Game::FriendInfo>(friendInfo)
      .Text("homeurl", "")
      .Text("headImageUrl", "")
      .Text("username", "")
      .UrlText("name", "")
      .Text("sign", "")
      .UrlText("nickname", "")
      .Text("pid", "0")
      .Text("rank", "0")
      .Text("vip", "0")
      .Text("rounds", "0")
      .Text("wins", "0")
      .Text("seniorVip", "0")
      .Text("sex", "m")
      .Text("level", "1")
      .Text("roomid", "0")
      .Int32("logindate", 0)
      .Int32("seatNum", 0)
      .Int32("uid", 0)
      .Int32("chipRank", 0)
      .Int32("exps", 0)
      .Int32("levelRank", 0)
      .Int32("usercp", 0)
      .Int32("tableid", 0)
      .Int32("friendsbonus", 0)
      .Int32("friendsbonus_send", 0)
      .Int32("saler", 0)
      .Int32("liked", 0)
      .Int64("chip", 0)
      .Int64("golds", 0)
      .Int64("changes", 0)
      .Flag("isQQfriend", false)
      .Object("texture")
      .Object("sprite");
  friendInfo.Register(registry);

  platform::ClassBuilder<DererOzod::FriendInfo> olderFriend;
  olderFriend.Base(kRecordBase).Constructor<>();
  model::StoredProperties<DererOzod::FriendInfo>(olderFriend)
      .Text("homeurl", "")
      .Text("headImageUrl", "")
      .Text("username", "")
      .UrlText("nickname", "")
      .Text("rank", "")
      .Text("pid", "0")
      .Text("sex", "m")
      .Text("roomid", "0")
      .Int32("logindate", 0)
      .Int32("seatNum", 0)
      .Int32("uid", 0)
      .Int32("chipRank", 0)
      .Int32("exps", 0)
      .Int32("levelRank", 0)
      .Int32("vip", 0)
      .Int32("usercp", 0)
      .Int32("tableid", 0)
      .Int32("friendsbonus", 0)
      .Int32("friendsbonus_send", 0)
      .Int32("golds", 0)
      .Int32("level", 1)
      .Int64("chip", 0)
      .Flag("isQQfriend", false);
  olderFriend.Register(registry);

  DeclareGameInfo<Vorno::Game::GameInfo>(registry);
  DeclareGameInfo<DererOzod::GameInfo>(registry);

  platform::ClassBuilder<DererOzod::RoomInfo> room;
  room.Base(kRecordBase)
      .Constructor<>()
      .Property(
          "sorttableid",
          [](const DererOzod::RoomInfo& self) { return model::ReadText(self, "sorttableid", platform::Value("0")); },
          &DererOzod::RoomInfo::set_sorttableid);
  model::StoredProperties<DererOzod::RoomInfo>(room)
      .Text("tableid", "0")
      .Int32("roomtype", 0)
      .Int32("outstime", 0)
      .Int32("maxPos", 0)
      .Int32("tablename", 0)
      .Int32("onlinenum", 0)
      .Int64("smallBlind", 0)
      .Int64("minBuyIn", 0)
      .Int64("maxBuyIn", 0);
  room.Register(registry);

  platform::ClassBuilder<DererOzod::SmileObj> smile;
  smile.Base(kRecordBase)
      .Constructor<>()
      .StaticProperty("XUANCAI", [] { return DererOzod::SmileObj::XUANCAI; })
      .StaticProperty("MOFA", [] { return DererOzod::SmileObj::MOFA; });
  model::StoredProperties<DererOzod::SmileObj>(smile)
      .Text("name", "")
      .Text("purpose", "")
      .Text("pid", "")
      .Int32("price", 0)
      .Int32("deadline", 0);
  smile.Register(registry);

  platform::ClassBuilder<DererOzod::TaskInfo> task;
  task.Base(kRecordBase).Constructor<>();
  model::StoredProperties<DererOzod::TaskInfo>(task)
      .Int64("bgold", 0)
      .Int32("bprop", 0)
      .Int32("num", 0)
      .Int32("state", 0)
      .Int32("tid", 0)
      .Text("total", "");
  task.Register(registry);

  platform::ClassBuilder<DererOzod::TaskTextInfo> taskText;
  taskText.Base(kRecordBase).Constructor<>();
  model::StoredProperties<DererOzod::TaskTextInfo>(taskText).Int32("tid", 0).Text("title", "").Text("desc", "");
  taskText.Register(registry);
}

}  // namespace Lbind
