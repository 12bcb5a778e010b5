#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/HostObject.h"

// One item of the shop list that arrives with the login (UserData's
// itemsArrayList); the scripts may build their own. Plain fields, no change
// events.
class GameItemInfo : public platform::HostObject {
  PLATFORM_CLASS("GameItemInfo")

 public:
  // The currency of the price.
  enum class PRICE_TYPE { PT_CHIP = 0, PT_STONE = 1 };

  // type := PT_STONE when stonePrice is not 0, otherwise PT_CHIP.
  void checkType() { type = stonePrice != 0 ? PRICE_TYPE::PT_STONE : PRICE_TYPE::PT_CHIP; }

  std::int32_t bonuscharms = 0;
  std::int32_t bonuschips = 0;
  std::int32_t chipPrice = 0;
  std::optional<std::string> name;
  std::int32_t pid = 0;
  std::optional<std::string> purpose;
  std::int32_t stonePrice = 0;
  PRICE_TYPE type = PRICE_TYPE::PT_CHIP;
};
