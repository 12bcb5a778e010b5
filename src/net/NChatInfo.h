#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/DependencyObject.h"
#include "model/RecordProperty.h"
#include "platform/runtime/HostObject.h"

// One chat user's presence. So far the properties the hall's online list and
// the change-of-info announcement use; its wire fields come with the chat
// record base.
class NChatInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("NChatInfo")

 public:
  // Stores golds 0, online true, roomid "", roomidx 0, gameid 10, tableid 0.
  NChatInfo();

  // Unset, it takes the next number of a process-wide counter that starts
  // after 1000000000, and keeps it.
  std::int32_t uid();
  void set_uid(std::int32_t value) { SET("uid", value); }
  std::uint64_t golds() const { return model::ReadUInt64(*this, "golds", 0); }
  void set_golds(std::uint64_t value) { SET("golds", value); }
  bool online() const { return model::ReadFlag(*this, "online", true); }
  void set_online(bool value) { SET("online", value); }
  std::string roomid() const { return model::ReadString(*this, "roomid", ""); }
  void set_roomid(std::string_view value) { SET("roomid", value); }
  std::int32_t tableid() const { return model::ReadInt32(*this, "tableid", 0); }
  void set_tableid(std::int32_t value) { SET("tableid", value); }
  std::int32_t roomidx() const { return model::ReadInt32(*this, "roomidx", 0); }
  void set_roomidx(std::int32_t value) { SET("roomidx", value); }
  std::int32_t gameid() const { return model::ReadInt32(*this, "gameid", 0); }
  void set_gameid(std::int32_t value) { SET("gameid", value); }
  // The composite id of the user's room (0 for none).
  std::int32_t id() const { return model::ReadInt32(*this, "id", 0); }
  void set_id(std::int32_t value) { SET("id", value); }

  static std::int32_t fakeuid;
};
