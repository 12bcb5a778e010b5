#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// The chat users who are online, by user id: each a chat info record (the chat
// layer's NChatInfo, held here as the record it derives from, so this layer
// needs nothing of the chat layer; its room's composite id is its "id"
// property). The chat protocol handler keeps it; the blackjack room reader
// counts it per room; the scripts see it with the members of a dictionary.
// Main thread only.
class OnlineUserMap : public platform::HostObject {
  PLATFORM_CLASS("OnlineUserMap")

 public:
  using Record = std::shared_ptr<zu::framework::data::DependencyObject>;

  std::int32_t Count() const { return static_cast<std::int32_t>(users.size()); }
  bool ContainsKey(std::int32_t uid) const { return users.contains(uid); }
  // The user's record, or null.
  Record get_Item(std::int32_t uid) const;
  void set_Item(std::int32_t uid, Record info) { users[uid] = std::move(info); }
  // Fails when the user is already there.
  void Add(std::int32_t uid, Record info);
  bool Remove(std::int32_t uid) { return users.erase(uid) > 0; }
  void Clear() { users.clear(); }
  // The user ids in ascending order, and their records in the same order.
  platform::ValueList Keys() const;
  platform::ValueList Values() const;

  std::map<std::int32_t, Record> users;
};
