#include "model/HallHotPointInfo.h"
#include "model/HallInfo.h"
#include "model/ModelClasses.h"
#include "model/OnlineUserMap.h"
#include "model/SmileObj.h"
#include "model/StoredProperties.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareHallInfo(platform::ClassRegistry& registry) {
  using Vorno::Game::HallHotPointInfo;
  using Vorno::Game::HallInfo;
  using Vorno::Game::SmileObj;
  platform::ClassBuilder<OnlineUserMap>()
      .Property("Count", &OnlineUserMap::Count)
      .Method("ContainsKey", &OnlineUserMap::ContainsKey)
      .Method("get_Item", &OnlineUserMap::get_Item)
      .Method("set_Item", &OnlineUserMap::set_Item)
      .Method("Add", &OnlineUserMap::Add)
      .Method("Remove", &OnlineUserMap::Remove)
      .Method("Clear", &OnlineUserMap::Clear)
      .Property("Keys", &OnlineUserMap::Keys)
      .Property("Values", &OnlineUserMap::Values)
      .Register(registry);

  platform::ClassBuilder<HallHotPointInfo> badges;
  badges.Base("zu.framework.data.DependencyObject").Constructor<>();
  model::StoredProperties<HallHotPointInfo>(badges)
      .Int32("allPointNum", 0)
      .Int32("propPointNum", 0)
      .Int32("emailFriPointNum", 0)
      .Int32("emailSysPointNum", 0)
      .Int32("emailAllPointNum", 0)
      .Int32("activePointNum", 0);
  badges.Register(registry);

  platform::ClassBuilder<SmileObj> smile;
  smile.Base("zu.framework.data.DependencyObject")
      .Constructor<>()
      .StaticProperty("XUANCAI", [] { return SmileObj::XUANCAI; })
      .StaticProperty("MOFA", [] { return SmileObj::MOFA; });
  model::StoredProperties<SmileObj>(smile).Int32("pid", 0).Int32("deadline", 0);
  smile.Register(registry);

  platform::ClassBuilder<HallInfo>()
      .Base("zu.framework.data.DependencyObject")
      .Constructor([] { return HallInfo::New(); })
      .StaticProperty("instance", &HallInfo::instance)
      .Method("init", &HallInfo::init)
      .Property("smileArr", &HallInfo::smileArr, &HallInfo::set_smileArr)
      .Property("sysboard", &HallInfo::sysboard, &HallInfo::set_sysboard)
      .Property("isChatLogin", &HallInfo::isChatLogin, &HallInfo::set_isChatLogin)
      .Property("player", &HallInfo::player, &HallInfo::set_player)
      .Property("pointInfo", &HallInfo::pointInfo, &HallInfo::set_pointInfo)
      .Property("roomlist", &HallInfo::roomlist, &HallInfo::set_roomlist)
      .Property("baccRoomlist", &HallInfo::baccRoomlist, &HallInfo::set_baccRoomlist)
      .Property("rouRoomlist", &HallInfo::rouRoomlist, &HallInfo::set_rouRoomlist)
      .Property("slotRoomlist", &HallInfo::slotRoomlist, &HallInfo::set_slotRoomlist)
      .Property("quick_in_room", &HallInfo::quick_in_room, &HallInfo::set_quick_in_room)
      .Property("currentRoomInfo", &HallInfo::currentRoomInfo, &HallInfo::set_currentRoomInfo)
      .Property("currentBaccRoomInfo", &HallInfo::currentBaccRoomInfo, &HallInfo::set_currentBaccRoomInfo)
      .Property("currentRouRoomInfo", &HallInfo::currentRouRoomInfo, &HallInfo::set_currentRouRoomInfo)
      .Property("currentSlotRoomInfo", &HallInfo::currentSlotRoomInfo, &HallInfo::set_currentSlotRoomInfo)
      .Property("setVolume", &HallInfo::setVolume, &HallInfo::set_setVolume)
      .Property("mailnum", &HallInfo::mailnum, &HallInfo::set_mailnum)
      .Property("isSign", &HallInfo::isSign, &HallInfo::set_isSign)
      .Property("isSignDay", &HallInfo::isSignDay, &HallInfo::set_isSignDay)
      .Property("rewardArr", &HallInfo::rewardArr, &HallInfo::set_rewardArr)
      .Property("isFirstLogin", &HallInfo::isFirstLogin, &HallInfo::set_isFirstLogin)
      .Property("offline", &HallInfo::offline, &HallInfo::set_offline)
      .Property("TaskStatus", &HallInfo::TaskStatus, &HallInfo::set_TaskStatus)
      .Property("fourhour", &HallInfo::fourhour, &HallInfo::set_fourhour)
      .Property("threehour", &HallInfo::threehour, &HallInfo::set_threehour)
      .Property("quickJoin", &HallInfo::quickJoin, &HallInfo::set_quickJoin)
      .Property("systime", &HallInfo::systime, &HallInfo::set_systime)
      .Property("CountDown", &HallInfo::CountDown, &HallInfo::set_CountDown)
      .Property("PreferHash1", &HallInfo::PreferHash1, &HallInfo::set_PreferHash1)
      .Property("PreferHash2", &HallInfo::PreferHash2, &HallInfo::set_PreferHash2)
      .Property("growing", &HallInfo::growing, &HallInfo::set_growing)
      .Property("first_pay_bonus", &HallInfo::first_pay_bonus, &HallInfo::set_first_pay_bonus)
      .Property("first_pay", &HallInfo::first_pay, &HallInfo::set_first_pay)
      .Property("second_pay", &HallInfo::second_pay, &HallInfo::set_second_pay)
      .Property("default_chat", &HallInfo::default_chat, &HallInfo::set_default_chat)
      .Field("_nowtime", &HallInfo::_nowtime)
      .ReadOnlyField("onlineListSort", &HallInfo::onlineListSort)
      .Register(registry);
}

}  // namespace Lbind
