#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NChatOnlineList.h"
#include "net/NRoomInfo.h"
#include "net/NRoomList.h"
#include "support/LogCapture.h"
#include "core/DependencyPropertyChangeEvent.h"

namespace {

using amftest::Describe;
using amftest::Hex;
using amftest::Stream;
using amftest::ToHex;
using platform::Value;

std::string Body(NDataObject& record) {
  ByteArray bytes;
  record.writeExternal(bytes);
  return ToHex(bytes.ToArray());
}

std::shared_ptr<ASObject> Other(std::initializer_list<std::pair<const char*, Value>> members) {
  auto object = std::make_shared<ASObject>();
  for (const auto& [key, value] : members) object->Set(key, value);
  return object;
}

TEST(ChatRecordsTest, ChatLoginSendsItsFourFieldsAndNeedsThemAll) {
  ChatLogin login;
  login.set_uid(12);
  login.set_username(Value("u"));
  login.set_nickname(Value(""));
  EXPECT_THROW(Body(login), RecordError) << "pkey unset";
  login.set_pkey(Value("k"));
  EXPECT_EQ(Body(login), "0C 00 00 00 01 00 75 00 00 01 00 6B");
}

TEST(ChatRecordsTest, NChatInfoWrittenAndReadBack) {
  auto info = std::make_shared<NChatInfo>();
  info->set_uid(5);
  EXPECT_EQ(Body(*info), "05 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 0A 0B 01 01");

  info->set_golds(1234567890123u);
  info->set_online(false);
  info->set_roomid(Value("9010102"));
  info->set_tableid(2);
  info->set_other(Value(Other({{"nickname", Value("N")}, {"level", Value(std::int32_t{4})}})));
  auto read = std::make_shared<NChatInfo>();
  read->readExternal(*std::make_shared<ByteArray>(Hex(Body(*info))));
  EXPECT_EQ(read->uid(), 5);
  EXPECT_EQ(read->golds(), 1234567890123u);
  EXPECT_FALSE(read->online());
  EXPECT_EQ(read->roomid().AsText(), "9010102");
  EXPECT_EQ(read->tableid(), 2);
  EXPECT_EQ(read->nickname().AsText(), "N") << "copied out of other";
  EXPECT_EQ(read->level(), 4);
  EXPECT_EQ(read->gameid(), 10) << "the constructor's default";
  EXPECT_EQ(Describe(read->other()), "{nickname: \"N\", level: 4}");
}

TEST(ChatRecordsTest, NChatInfoTakesUidRoomAndGoldsFromOther) {
  auto info = std::make_shared<NChatInfo>();
  info->set_uid(1);
  info->set_golds(2);
  info->set_roomid(Value("wire"));
  info->set_other(Value(Other({{"uid", Value(std::int32_t{7})}, {"golds", Value("123")}, {"roomid", Value("r")},
                               {"tableid", Value(std::int32_t{3})}, {"rid", Value(std::int32_t{8})}})));
  auto read = std::make_shared<NChatInfo>();
  read->readExternal(*std::make_shared<ByteArray>(Hex(Body(*info))));
  EXPECT_EQ(read->uid(), 7);
  EXPECT_EQ(read->golds(), 123u);
  EXPECT_EQ(read->roomid().AsText(), "r");
  EXPECT_EQ(read->tableid(), 3);
  EXPECT_EQ(read->rid(), 8);

  // A record with a listener hears every field it reads, the copies from other after the wire fields.
  auto heard = std::make_shared<NChatInfo>();
  std::vector<std::string> names;
  heard->addEventListener("change", zu::framework::data::EventCallback(
                                        [&names](const std::shared_ptr<zu::framework::data::DependencyPropertyChangeEvent>& event) {
                                          names.push_back(event->propertyName());
                                        }));
  heard->readExternal(*std::make_shared<ByteArray>(Hex(Body(*info))));
  EXPECT_EQ(names, (std::vector<std::string>{"uid", "golds", "online", "roomid", "tableid", "other", "rid", "uid", "roomid",
                                             "tableid", "golds"}));
  EXPECT_EQ(heard->uid(), 7);
  EXPECT_EQ(heard->golds(), 123u);

  // A missing other reads as a new empty object.
  auto bare = std::make_shared<NChatInfo>();
  bare->readExternal(*Stream("01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 01"));
  EXPECT_EQ(Describe(bare->other()), "{}");

  // Values of the wrong kind fail the read.
  for (auto other : {Other({{"uid", Value(7.0)}}), Other({{"nickname", Value(std::int32_t{1})}}), Other({{"golds", Value("12x")}}),
                     Other({{"golds", Value(-1.0)}})}) {
    info->set_other(Value(other));
    auto failing = std::make_shared<NChatInfo>();
    EXPECT_THROW(failing->readExternal(*std::make_shared<ByteArray>(Hex(Body(*info)))), RecordError) << other->ToString();
  }
  EXPECT_THROW(bare->f_other(Value(std::int32_t{1})), RecordError) << "other must be an object";
}

TEST(ChatRecordsTest, AnUnsetUidIsDrawnFromTheProcessCounter) {
  const std::int32_t start = NChatInfo::fakeuid.load();
  NChatInfo first;
  NChatInfo second;
  const std::int32_t a = first.uid();
  const std::int32_t b = second.uid();
  EXPECT_EQ(a, start + 1);
  EXPECT_EQ(b, start + 2);
  EXPECT_EQ(first.uid(), a) << "stored once drawn";
  if (start == 1000000000) {
    EXPECT_EQ(a, 1000000001) << "a fresh process starts after 1000000000";
  }
  NChatInfo noUid;
  noUid.prop.Remove("uid");
  EXPECT_THROW(Body(noUid), RecordError) << "an NChatInfo without uid is not sent";
}

TEST(ChatRecordsTest, NChatMsgWrittenAndReadBack) {
  NChatMsg msg;
  msg.set_msg(Value("hi"));
  EXPECT_EQ(Body(msg), "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 68 69 01");
  NChatMsg empty;
  EXPECT_THROW(Body(empty), RecordError) << "a message without msg";

  msg.set_type(NChatMsg::TYPE_ROOM);
  msg.set_fromid(-9);
  msg.set_fromname(Value("a"));
  msg.set_fromnick(Value("b"));
  msg.set_toid(10);
  msg.set_toname(Value("c"));
  msg.set_tonick(Value("d"));
  msg.set_other(Value(Other({{"vip", Value(std::int32_t{2})}})));
  NChatMsg read;
  read.prop.Remove("type");
  read.readExternal(*std::make_shared<ByteArray>(Hex(Body(msg))));
  EXPECT_EQ(read.type(), NChatMsg::TYPE_ROOM);
  EXPECT_EQ(read.fromid(), -9);
  EXPECT_EQ(read.fromname().AsText(), "a");
  EXPECT_EQ(read.fromnick().AsText(), "b");
  EXPECT_EQ(read.toid(), 10);
  EXPECT_EQ(read.toname().AsText(), "c");
  EXPECT_EQ(read.tonick().AsText(), "d");
  EXPECT_EQ(read.msg().AsText(), "hi");
  EXPECT_EQ(Describe(read.other()), "{vip: 2}");

  NChatMsg untyped;
  untyped.prop.Remove("type");
  EXPECT_EQ(untyped.type(), 1) << "an absent type becomes 1";
  EXPECT_TRUE(untyped.msg().IsNull());
}

TEST(ChatRecordsTest, NChatNotifyWrittenAndReadBack) {
  NChatNotify notify;
  notify.set_msg(Value("n"));
  EXPECT_EQ(Body(notify), "01 00 6E 0A 0B 01 01");
  NChatNotify read;
  read.readExternal(*Stream("01 00 6E 0A 0B 01 03 61 06 03 62 01"));
  EXPECT_EQ(read.msg().AsText(), "n");
  EXPECT_EQ(Describe(read.other()), "{a: \"b\"}");
}

TEST(ChatRecordsTest, RoomAndOnlineListsReadFreshElements) {
  NRoomList rooms;
  rooms.readExternal(*Stream("01 00 02 00 72 31 03 00 00 00 FF FF FF FF"));
  const auto list = rooms.list().AsList();
  ASSERT_EQ(list->size(), 1u);
  const auto room = (*list)[0].AsObject<NRoomInfo>();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->roomid().AsText(), "r1");
  EXPECT_EQ(room->tableid(), 3);
  EXPECT_EQ(room->onlinenum(), 4294967295u);
  EXPECT_EQ(Body(rooms), "01 00 02 00 72 31 03 00 00 00 FF FF FF FF");

  NChatOnlineList empty;
  empty.readExternal(*Stream("00 00"));
  EXPECT_TRUE(empty.list().AsList()->empty());

  NChatOnlineList users;
  auto one = std::make_shared<NChatInfo>();
  one->set_uid(3);
  auto two = std::make_shared<NChatInfo>();
  two->set_uid(4);
  two->set_other(Value(Other({{"username", Value("x")}})));
  users.set_list(Value(platform::ValueList{Value(one), Value(two)}));
  NChatOnlineList read;
  read.readExternal(*std::make_shared<ByteArray>(Hex(Body(users))));
  const auto got = read.list().AsList();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].AsObject<NChatInfo>()->uid(), 3);
  EXPECT_EQ((*got)[1].AsObject<NChatInfo>()->uid(), 4);
  EXPECT_EQ((*got)[1].AsObject<NChatInfo>()->username().AsText(), "x");
  EXPECT_EQ((*got)[0].AsObject<NChatInfo>()->gameid(), 10) << "each element starts from its class's defaults";
}

TEST(ChatRecordsTest, OneUsersUndecodableOtherKeepsTheWholeOnlineList) {
  // Two users; the first one's other starts with 0x12, which is no marker.
  const char* user = "00 00 00 00 00 00 00 00 01 00 00 00 00 00 00";  // golds, online, roomid "", tableid
  NChatOnlineList read;
  support::LogCapture log;
  read.readExternal(*Stream(std::string("02 00  01 00 00 00 ") + user + " 12  02 00 00 00 " + user +
                            " 0A 0B 01 11 75 73 65 72 6E 61 6D 65 06 03 78 01"));
  const auto got = read.list().AsList();
  ASSERT_EQ(got->size(), 2u);
  const auto first = (*got)[0].AsObject<NChatInfo>();
  EXPECT_EQ(first->uid(), 1);
  EXPECT_EQ(first->other().AsObject<ASObject>()->Count(), 0u) << "an empty object in its place";
  EXPECT_EQ((*got)[1].AsObject<NChatInfo>()->uid(), 2);
  EXPECT_EQ((*got)[1].AsObject<NChatInfo>()->username().AsText(), "x");
  EXPECT_TRUE(log.Contains("an AMF3 value cannot be decoded and reads as an empty object: no AMF3 value has the marker 18"));
}

TEST(ChatRecordsTest, PropertiesOfTheWrongKindOrWithoutValueFailWhenRead) {
  NRoomInfo room;
  room.readExternal(*Stream("00 00"));  // roomid "", then the body ends
  EXPECT_THROW(room.tableid(), RecordError) << "a number holding none";
  room.set_tableid(1);
  room.SET("tableid", 1.0);
  EXPECT_THROW(room.tableid(), RecordError) << "a double is not a signed 32-bit number";
  EXPECT_THROW(room.set_roomid(Value(5)), RecordError) << "texts take texts";
  room.set_roomid(Value());
  EXPECT_TRUE(room.roomid().IsNull());
}

}  // namespace
