#include <cstdint>
#include <utility>

#include "games/BJConfigs.h"
#include "games/BJGameConfigs.h"
#include "games/BJGameRoomSet.h"
#include "games/GamesClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

namespace {

using platform::Value;
using V = platform::Vector3;

// Positions cross as records {x = .., y = .., z = ..}, as the engine's other vectors do.
Value Record(V v) {
  platform::ValueDict record;
  record.Set("x", Value(v.x));
  record.Set("y", Value(v.y));
  record.Set("z", Value(v.z));
  return Value(std::move(record));
}

template <V (*Get)(std::int32_t)>
Value RecordAt(std::int32_t index) {
  return Record(Get(index));
}

template <const V* Position>
Value Fixed() {
  return Record(*Position);
}

}  // namespace

void DeclareBlackjackRecords(platform::ClassRegistry& registry) {
  using C = BJGameConfigs;
  platform::ClassBuilder<C>()
      .StaticProperty("DealPokerFromPos", &Fixed<&C::DealPokerFromPos>)
      .StaticProperty("GonePokerFromPos", &Fixed<&C::GonePokerFromPos>)
      .StaticProperty("betBanker", &Fixed<&C::betBanker>)
      .StaticProperty("betWidth", [] { return C::betWidth; })
      .StaticProperty("betHeight", [] { return C::betHeight; })
      .Static("getBetPos", &RecordAt<&C::getBetPos>)
      .Static("getSeatPos", &RecordAt<&C::getSeatPos>)
      .Static("getPokerSetPos", &RecordAt<&C::getPokerSetPos>)
      .Static("getFiveDragonPos", &RecordAt<&C::getFiveDragonPos>)
      .Static("getFiveDragonRot", &RecordAt<&C::getFiveDragonRot>)
      .Static("getBlackjackPos", &RecordAt<&C::getBlackjackPos>)
      .Static("getBlackjackRot", &RecordAt<&C::getBlackjackRot>)
      .Static("getExplosionkPos", &RecordAt<&C::getExplosionkPos>)
      .Static("getSureBetButtonPos", &RecordAt<&C::getSureBetButtonPos>)
      .Static("getSitButtonPos", &RecordAt<&C::getSitButtonPos>)
      .Static("getChipPos", &RecordAt<&C::getChipPos>)
      .Register(registry);

  platform::ClassBuilder<BJConfigs>()
      .StaticReadOnlyField("HttpServerUrl", &BJConfigs::HttpServerUrl)
      .StaticReadOnlyField("HttpServerQQUrl", &BJConfigs::HttpServerQQUrl)
      .StaticReadOnlyField("HttpServerSinaWeiBoUrl", &BJConfigs::HttpServerSinaWeiBoUrl)
      .StaticReadOnlyField("HttpServerAvatarUrl1", &BJConfigs::HttpServerAvatarUrl1)
      .StaticReadOnlyField("HttpServerAvatarUrl", &BJConfigs::HttpServerAvatarUrl)
      .StaticReadOnlyField("HttpServerAvatarUrlUid", &BJConfigs::HttpServerAvatarUrlUid)
      .StaticReadOnlyField("UserInfo", &BJConfigs::UserInfo)
      .StaticReadOnlyField("downloadURL", &BJConfigs::downloadURL)
      .StaticReadOnlyField("CdnServer", &BJConfigs::CdnServer)
      .StaticReadOnlyField("version", &BJConfigs::version)
      .StaticReadOnlyField("devicetype", &BJConfigs::devicetype)
      .StaticReadOnlyField("FRIEND", &BJConfigs::FRIEND)
      .Register(registry);

  platform::ClassBuilder<BJGameRoom>().Constructor<>().Register(registry);
  platform::ClassBuilder<BJGameRoomSet>()
      .StaticProperty("roomList", [] { return BJGameRoomSet::roomList; })
      .Register(registry);
}

}  // namespace Lbind
