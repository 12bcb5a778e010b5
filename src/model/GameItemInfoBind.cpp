#include "platform/runtime/UnsetText.h"
#include "model/GameItemInfo.h"
#include "model/ModelClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareGameItemInfo(platform::ClassRegistry& registry) {
  using PriceType = GameItemInfo::PRICE_TYPE;
  using platform::TextGetter;
  using platform::TextSetter;
  platform::ClassBuilder<GameItemInfo>()
      .Constructor<>()
      .Field("bonuscharms", &GameItemInfo::bonuscharms)
      .Field("bonuschips", &GameItemInfo::bonuschips)
      .Field("chipPrice", &GameItemInfo::chipPrice)
      .Property("name", TextGetter(&GameItemInfo::name), TextSetter(&GameItemInfo::name))
      .Field("pid", &GameItemInfo::pid)
      .Property("purpose", TextGetter(&GameItemInfo::purpose), TextSetter(&GameItemInfo::purpose))
      .Field("stonePrice", &GameItemInfo::stonePrice)
      .Field("type", &GameItemInfo::type)
      .Method("checkType", &GameItemInfo::checkType)
      .Register(registry);
  platform::ClassBuilder<PriceType>("GameItemInfo.PRICE_TYPE")
      .Enum("PT_CHIP", PriceType::PT_CHIP)
      .Enum("PT_STONE", PriceType::PT_STONE)
      .Register(registry);
}

}  // namespace Lbind
