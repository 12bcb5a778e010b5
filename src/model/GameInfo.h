#pragma once

#include <memory>

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

namespace model {

// The table-state record the client carries from earlier screens, in two
// copies with the same properties, defaults and set-up (LegacyRecordsBind.cpp
// lists them). Each copy keeps its latest record as its singleton.
template <class Self>
class TableStateRecord : public zu::framework::data::DependencyObject {
 public:
  // The latest record; the first call makes one.
  static std::shared_ptr<Self> instance() {
    if (!_instance) New();
    return _instance;
  }
  // A new record that becomes the latest, then set up by init.
  static std::shared_ptr<Self> New() {
    auto record = std::make_shared<Self>();
    _instance = record;
    record->init();
    return record;
  }

  // New lists of 32-bit zeros: allPlayerBetArr, selfBetAmountArr and
  // realSelfBetAmountArr of four, allChipAmountArr empty, chipIndexArr of
  // five, chipAmountArr, playerResult and roomUsernameList empty,
  // userWinChipArr of four.
  void init() {
    const auto zeros = [](int count) { return platform::Value(platform::ValueList(count, platform::Value(0))); };
    SET("allPlayerBetArr", zeros(4));
    SET("selfBetAmountArr", zeros(4));
    SET("realSelfBetAmountArr", zeros(4));
    SET("allChipAmountArr", zeros(0));
    SET("chipIndexArr", zeros(5));
    SET("chipAmountArr", zeros(0));
    SET("playerResult", zeros(0));
    SET("roomUsernameList", zeros(0));
    SET("userWinChipArr", zeros(4));
  }

 private:
  static inline std::shared_ptr<Self> _instance;
};

}  // namespace model

namespace Vorno::Game {

class GameInfo : public model::TableStateRecord<GameInfo> {
  PLATFORM_CLASS("Vorno.Game.GameInfo")
};

}  // namespace Vorno::Game

namespace DererOzod {

class GameInfo : public model::TableStateRecord<GameInfo> {
  PLATFORM_CLASS("DererOzod.GameInfo")
};

}  // namespace DererOzod
