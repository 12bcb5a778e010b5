#pragma once

#include <atomic>
#include <cstdint>

#include "net/NDataObject.h"

// One chat user's presence. Besides its wire fields it carries the values
// the server puts in its free-form `other` object, copied out while it is
// read (so `other`'s "uid", "roomid", "tableid" and "golds" win over the
// wire fields).
class NChatInfo : public NDataObject {
  PLATFORM_CLASS("NChatInfo")

 public:
  NChatInfo();
  // An element about to be read from a list: its `other` is left for the
  // read to fill, since reading always stores one (the decoded object, or a
  // new empty one).
  struct ToRead {};
  explicit NChatInfo(ToRead);

  // The uid given to a record whose uid is read before anything set it; only
  // grows, for the whole process.
  static std::atomic<std::int32_t> fakeuid;

  // When nothing (or none) is stored, a fresh uid from fakeuid is stored.
  std::int32_t uid();
  void set_uid(std::int32_t value) { Store("uid", value); }
  std::uint64_t golds() const { return Number<std::uint64_t>("golds", platform::Value::Type::UInt64, 0); }
  void set_golds(std::uint64_t value) { Store("golds", value); }
  bool online() const { return Flag("online", true); }
  void set_online(bool value) { Store("online", value); }
  platform::Value roomid() const { return Text("roomid", std::string()); }
  void set_roomid(const platform::Value& value) { SetText("roomid", value); }
  std::int32_t tableid() const { return Int("tableid"); }
  void set_tableid(std::int32_t value) { Store("tableid", value); }
  // An ASObject, or none.
  platform::Value other() const;
  void set_other(const platform::Value& value);

  std::int32_t roomidx() const { return Int("roomidx"); }
  void set_roomidx(std::int32_t value) { Store("roomidx", value); }
  std::int32_t gameid() const { return Int("gameid"); }
  void set_gameid(std::int32_t value) { Store("gameid", value); }
  std::int32_t cmd() const { return Int("cmd"); }
  void set_cmd(std::int32_t value) { Store("cmd", value); }
  std::int32_t rid() const { return Int("rid"); }
  void set_rid(std::int32_t value) { Store("rid", value); }
  std::int32_t id() const { return Int("id"); }
  void set_id(std::int32_t value) { Store("id", value); }
  std::int32_t level() const { return Int("level"); }
  void set_level(std::int32_t value) { Store("level", value); }
  platform::Value nickname() const { return Text("nickname", std::string()); }
  void set_nickname(const platform::Value& value) { SetText("nickname", value); }
  platform::Value username() const { return Text("username", std::string()); }
  void set_username(const platform::Value& value) { SetText("username", value); }

  // The read callback of "other": keeps the object and copies its entries
  // into the properties. A value of the wrong kind fails the read.
  void f_other(const platform::Value& value);

 private:
  std::int32_t Int(std::string_view key) const { return Number<std::int32_t>(key, platform::Value::Type::Int32, 0); }
};
