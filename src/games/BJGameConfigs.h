#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

// The blackjack table's layout: six places (place 0 is the one without a
// sit button), five sit buttons and five chip buttons, with iPad variants
// of the 3D positions. Rotations are degrees about x, y and z. The tables
// are not exactly mirror-symmetric; they are kept as laid out. A getter
// given an index outside its table answers the zero vector.
class BJGameConfigs {
  PLATFORM_CLASS_NAME("BJGameConfigs")

 public:
  using V = platform::Vector3;
  using Places = std::array<V, 6>;
  using Buttons = std::array<V, 5>;

  BJGameConfigs() = delete;

  static constexpr V DealPokerFromPos{212, 266, 0};
  static constexpr V GonePokerFromPos{-230, 310, 0};
  static constexpr V betBanker{0, 0, 0};
  static constexpr std::int32_t betWidth = 20;
  static constexpr std::int32_t betHeight = 20;

  static constexpr Places betPos{{{0, 250, -3}, {358, 150, 0}, {220, 18, 0}, {0, -36, 0}, {-220, 18, 0}, {-358, 150, 0}}};
  static constexpr Places seatPose{
      {{0, 250, -5}, {386, 12, -5}, {220, -100, -5}, {0, -156, -5}, {-220, -100, -5}, {-386, 12, -5}}};
  static constexpr Places pokerSetPos{{{0, 170, 0}, {360, 170, 0}, {195, 55, 0}, {0, 4, 0}, {-195, 55, 0}, {-360, 170, 0}}};
  static constexpr Places fiveDragonPos{{{0, 5, 8}, {9, 5, 8}, {5, 2, 8}, {0, 1, 8}, {-5, 2, 8}, {-9, 5, 8}}};
  static constexpr Places fiveDragonPos_ipad{{{0, 5, 8}, {7, 5, 8}, {5, 2, 8}, {0, 1, 8}, {-4, 2, 8}, {-7, 5, 8}}};
  static constexpr Places fiveDragonRot{
      {{300, 0, 0}, {300, 0, 0}, {300, 0, 0}, {300, 0, 0}, {300, 0, 0}, {300, 0, 0}}};
  static constexpr Places BlackjackRot{{{0, 0, 0}, {0, 30, 353}, {7.6f, 25, 0}, {358, 0, 0}, {0, 354, 4}, {2, 337, 7}}};
  static constexpr Places blackjackPos{
      {{0, 2.5f, 2.8f}, {5.8f, 3.5f, 4}, {3, 1.2f, 2.9f}, {0, 0.6f, 2.5f}, {-3, 1.4f, 2.6f}, {-5.9f, 3.7f, 4}}};
  static constexpr Places blackjackPos_ipad{
      {{0, 2.5f, 2.8f}, {4.6f, 3, 4}, {2.4f, 1.2f, 2.9f}, {0, 0.6f, 2.5f}, {-2.4f, 1.2f, 2.6f}, {-4.6f, 3, 4}}};
  static constexpr Places explosionPos{
      {{0, 0.9f, -2}, {1.9f, 0.9f, -2}, {1, 0.15f, -2}, {0, 0, -2}, {-1.1f, 0.15f, -2}, {-2, 0.9f, -2}}};
  static constexpr Places explosionPos_ipad{
      {{0, 0.9f, -2}, {1.5f, 0.6f, -2}, {0.9f, 0.15f, -2}, {0, 0, -2}, {-0.9f, 0.15f, -2}, {-1.5f, 0.6f, -2}}};
  static constexpr Places sureBetButtonPos{
      {{0, 0, 0}, {358, 162, 0}, {220, 30, 0}, {0, -20, 0}, {-220, 30, 0}, {-358, 162, 0}}};
  // Seats 1 to 5.
  static constexpr Buttons sitButtonPos{{{438, -54, 0}, {265, -168, 0}, {4, -199, 0}, {-268, -168, 0}, {-438, -54, 0}}};
  // Chip buttons 0 to 4.
  static constexpr Buttons chipButtonPos{
      {{-204, -240, 0}, {-100, -264, 0}, {2, -276, 0}, {102, -264, 0}, {204, -242, 0}}};

  static V getBetPos(std::int32_t place);
  static V getSeatPos(std::int32_t place);
  static V getPokerSetPos(std::int32_t place);
  static V getFiveDragonPos(std::int32_t place);  // the iPad table on an iPad (Base.IOS_IPAD)
  static V getFiveDragonRot(std::int32_t place);
  static V getBlackjackPos(std::int32_t place);  // the iPad table on an iPad
  static V getBlackjackRot(std::int32_t place);
  static V getExplosionkPos(std::int32_t place);  // the iPad table on an iPad
  static V getSureBetButtonPos(std::int32_t place);
  static V getSitButtonPos(std::int32_t seat);  // seats 1 to 5
  static V getChipPos(std::int32_t button);
};
