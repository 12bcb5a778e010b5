#pragma once

#include <cstdint>

#include "net/NDataObject.h"

// One room's occupancy.
class NRoomInfo : public NDataObject {
  PLATFORM_CLASS("NRoomInfo")

 public:
  NRoomInfo();

  platform::Value roomid() const { return Text("roomid", std::string()); }
  void set_roomid(const platform::Value& value) { SetText("roomid", value); }
  std::int32_t tableid() const { return Number<std::int32_t>("tableid", platform::Value::Type::Int32, 0); }
  void set_tableid(std::int32_t value) { Store("tableid", value); }
  // A signed 32-bit field on the wire, read as the same 32 bits unsigned.
  std::uint32_t onlinenum() const {
    return static_cast<std::uint32_t>(Number<std::int32_t>("onlinenum", platform::Value::Type::Int32, 0));
  }
  void set_onlinenum(std::uint32_t value) { Store("onlinenum", static_cast<std::int32_t>(value)); }
};
