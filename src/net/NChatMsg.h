#pragma once

#include <cstdint>

#include "net/NDataObject.h"

// One chat message. msg has no default: a message sent without one fails
// while its pack is built.
class NChatMsg : public NDataObject {
  PLATFORM_CLASS("NChatMsg")

 public:
  static constexpr std::uint8_t TYPE_PRIVATE = 0;
  static constexpr std::uint8_t TYPE_WORLD = 1;
  static constexpr std::uint8_t TYPE_ALL = 2;
  static constexpr std::uint8_t TYPE_ROOM = 3;
  static constexpr std::uint8_t TYPE_RESULT_SYSTEM = 200;
  static constexpr std::uint8_t TYPE_RESULT_BROADCAST = 201;
  static constexpr std::uint8_t TYPE_GM = 202;
  static constexpr std::uint8_t TYPE_GAME_BROADCAST = 203;
  static constexpr std::uint8_t TYPE_BLOCK = 255;

  NChatMsg();

  // When nothing (or none) is stored, 1 is stored and returned.
  std::uint8_t type();
  void set_type(std::uint8_t value) { Store("type", value); }
  std::int32_t fromid() const { return Int("fromid"); }
  void set_fromid(std::int32_t value) { Store("fromid", value); }
  platform::Value fromname() const { return Text("fromname", std::string()); }
  void set_fromname(const platform::Value& value) { SetText("fromname", value); }
  platform::Value fromnick() const { return Text("fromnick", std::string()); }
  void set_fromnick(const platform::Value& value) { SetText("fromnick", value); }
  std::int32_t toid() const { return Int("toid"); }
  void set_toid(std::int32_t value) { Store("toid", value); }
  platform::Value toname() const { return Text("toname", std::string()); }
  void set_toname(const platform::Value& value) { SetText("toname", value); }
  platform::Value tonick() const { return Text("tonick", std::string()); }
  void set_tonick(const platform::Value& value) { SetText("tonick", value); }
  platform::Value msg() const { return Text("msg", platform::Value()); }
  void set_msg(const platform::Value& value) { SetText("msg", value); }
  // An ASObject, or none.
  platform::Value other() const;
  void set_other(const platform::Value& value);
  // The frame's result code, kept here by the chat handler; not on the wire.
  std::int32_t result() const { return Int("result"); }
  void set_result(std::int32_t value) { Store("result", value); }

 private:
  std::int32_t Int(std::string_view key) const { return Number<std::int32_t>(key, platform::Value::Type::Int32, 0); }
};
