#include "games/BJGameConfigs.h"

#include <cstddef>

#include "shell/Base.h"

namespace {

using V = platform::Vector3;

template <std::size_t N>
V At(const std::array<V, N>& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : V::Zero();
}

}  // namespace

V BJGameConfigs::getBetPos(std::int32_t place) { return At(betPos, place); }
V BJGameConfigs::getSeatPos(std::int32_t place) { return At(seatPose, place); }
V BJGameConfigs::getPokerSetPos(std::int32_t place) { return At(pokerSetPos, place); }
V BJGameConfigs::getFiveDragonPos(std::int32_t place) {
  return At(Base::IOS_IPAD ? fiveDragonPos_ipad : fiveDragonPos, place);
}
V BJGameConfigs::getFiveDragonRot(std::int32_t place) { return At(fiveDragonRot, place); }
V BJGameConfigs::getBlackjackPos(std::int32_t place) {
  return At(Base::IOS_IPAD ? blackjackPos_ipad : blackjackPos, place);
}
V BJGameConfigs::getBlackjackRot(std::int32_t place) { return At(BlackjackRot, place); }
V BJGameConfigs::getExplosionkPos(std::int32_t place) {
  return At(Base::IOS_IPAD ? explosionPos_ipad : explosionPos, place);
}
V BJGameConfigs::getSureBetButtonPos(std::int32_t place) { return At(sureBetButtonPos, place); }
V BJGameConfigs::getSitButtonPos(std::int32_t seat) { return seat >= 1 ? At(sitButtonPos, seat - 1) : V::Zero(); }
V BJGameConfigs::getChipPos(std::int32_t button) { return At(chipButtonPos, button); }
