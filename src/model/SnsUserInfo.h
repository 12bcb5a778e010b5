#pragma once

#include <memory>

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

// The player's friends of the social network, an observable singleton with
// seven untyped list properties stored under their names (default none):
// inGameFriends, gameFriends, olineGameFriends, noGameFriends,
// allNoGameFriends, golds, level. Nothing in the client fills or reads it yet.
class SnsUserInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("SnsUserInfo")

 public:
  // The current record; the first read makes one.
  static std::shared_ptr<SnsUserInfo> instance();
  // A new record that becomes the current one, with gameFriends a new empty list.
  static std::shared_ptr<SnsUserInfo> New();

 private:
  static std::shared_ptr<SnsUserInfo> _instance;
};
