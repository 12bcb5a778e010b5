#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/ByteStream.h"
#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NChatOnlineList.h"
#include "net/NDataPack.h"
#include "net/NDataProtocol.h"
#include "net/NRoomInfo.h"
#include "net/NRoomList.h"

namespace {

using amftest::Hex;
using amftest::ToHex;
using platform::Value;

using Bytes = std::vector<std::uint8_t>;

// One record of each kind, filled in, and a way to make an empty one to read into.
struct Kind {
  std::int16_t type;
  std::function<std::shared_ptr<NDataObject>()> filled;
  std::function<std::shared_ptr<NDataObject>()> empty;
};

std::vector<Kind> Kinds() {
  const auto other = [] {
    auto object = std::make_shared<ASObject>();
    object->Set("vip", std::int32_t{2});
    return Value(object);
  };
  return {
      {1,
       [] {
         auto r = std::make_shared<ChatLogin>();
         r->set_uid(1);
         r->set_username(Value("u"));
         r->set_nickname(Value("n"));
         r->set_pkey(Value("k"));
         return r;
       },
       [] { return std::make_shared<ChatLogin>(); }},
      {2,
       [other] {
         auto r = std::make_shared<NChatInfo>();
         r->set_uid(7);
         r->set_golds(99);
         r->set_other(other());
         return r;
       },
       [] { return std::make_shared<NChatInfo>(); }},
      {3,
       [other] {
         auto r = std::make_shared<NChatMsg>();
         r->set_msg(Value("hello"));
         r->set_other(other());
         return r;
       },
       [] { return std::make_shared<NChatMsg>(); }},
      {4,
       [] {
         auto r = std::make_shared<NChatNotify>();
         r->set_msg(Value("notice"));
         return r;
       },
       [] { return std::make_shared<NChatNotify>(); }},
      {5,
       [] {
         auto r = std::make_shared<NChatOnlineList>();
         auto user = std::make_shared<NChatInfo>();
         user->set_uid(8);
         r->set_list(Value(platform::ValueList{Value(user)}));
         return r;
       },
       [] { return std::make_shared<NChatOnlineList>(); }},
      {6,
       [] {
         auto r = std::make_shared<NRoomInfo>();
         r->set_roomid(Value("r1"));
         r->set_tableid(0);  // nothing is set at construction: every field must be
         r->set_onlinenum(4000000000u);
         return r;
       },
       [] { return std::make_shared<NRoomInfo>(); }},
      {7,
       [] {
         auto r = std::make_shared<NRoomList>();
         auto room = std::make_shared<NRoomInfo>();
         room->set_roomid(Value("r2"));
         room->set_tableid(1);
         room->set_onlinenum(3);
         r->set_list(Value(platform::ValueList{Value(room)}));
         return r;
       },
       [] { return std::make_shared<NRoomList>(); }},
  };
}

// A frame the cutter consumes and refuses: a compressed body.
Bytes Compressed() { return Hex("09 00 01 08 02 00 00 00 AB CD"); }

// Feeds bytes in chunks of the given size and cuts after each, as the session does.
NDataProtocol::Cut Feed(ByteStream& buffer, const Bytes& bytes, std::size_t chunk) {
  const NDataProtocol protocol;
  NDataProtocol::Cut all;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    buffer.write(bytes, at, chunk);
    NDataProtocol::Cut cut = protocol.cut(buffer);
    all.packs.insert(all.packs.end(), cut.packs.begin(), cut.packs.end());
    all.errors.insert(all.errors.end(), cut.errors.begin(), cut.errors.end());
    all.broken = all.broken || cut.broken;
  }
  return all;
}

TEST(NDataProtocolTest, EveryRecordKindInAFrameIsCutAndReadBackHoweverTheBytesArrive) {
  const std::vector<Kind> kinds = Kinds();
  Bytes stream;
  Bytes withBadOnes;
  std::vector<std::string> expected;
  for (const Kind& kind : kinds) {
    const std::shared_ptr<NDataObject> record = kind.filled();
    const Bytes frame = NDataPack(kind.type, 0, record).generate(false);
    stream.insert(stream.end(), frame.begin(), frame.end());
    const Bytes bad = Compressed();
    withBadOnes.insert(withBadOnes.end(), bad.begin(), bad.end());
    withBadOnes.insert(withBadOnes.end(), frame.begin(), frame.end());
    expected.push_back(record->ToString());
  }
  struct Way {
    const char* name;
    const Bytes* bytes;
    std::size_t chunk;
    std::size_t errors;
  };
  for (const Way& way : {Way{"whole frames, all in one chunk", &stream, stream.size(), 0},
                         Way{"one byte at a time", &stream, 1, 0}, Way{"odd chunks", &stream, 7, 0},
                         Way{"a refused frame before each", &withBadOnes, withBadOnes.size(), kinds.size()},
                         Way{"refused frames, in odd chunks", &withBadOnes, 5, kinds.size()}}) {
    SCOPED_TRACE(way.name);
    ByteStream buffer;
    const NDataProtocol::Cut cut = Feed(buffer, *way.bytes, way.chunk);
    EXPECT_FALSE(cut.broken);
    EXPECT_EQ(cut.errors.size(), way.errors);
    ASSERT_EQ(cut.packs.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      EXPECT_EQ(cut.packs[i]->type(), kinds[i].type);
      EXPECT_EQ(cut.packs[i]->body()->Position(), 0u) << "a received body starts at its start";
      const std::shared_ptr<NDataObject> read = kinds[i].empty();
      read->readExternal(*cut.packs[i]->body());
      EXPECT_EQ(read->ToString(), expected[i]);
      EXPECT_EQ(cut.packs[i]->body()->BytesAvailable(), 0u) << "the record used the whole body";
    }
    EXPECT_EQ(buffer.bytes->Length(), 0u) << "nothing left: the buffer was emptied";
  }
}

TEST(NDataProtocolTest, PartialFramesWaitForTheirBytes) {
  const NDataProtocol protocol;
  ByteStream buffer;
  buffer.write(Hex("01 00 00 00 00 00 00"));
  EXPECT_FALSE(protocol.exists(buffer)) << "7 bytes";
  buffer.write(Hex("00"));
  EXPECT_TRUE(protocol.exists(buffer));
  const auto empty = protocol.next(buffer);
  EXPECT_EQ(empty->body()->Length(), 0u);
  EXPECT_EQ(buffer.available(), 0u) << "exactly 8 bytes consumed";

  // Two whole frames and the first 5 bytes of a third.
  buffer.write(Hex("01 00 00 00 01 00 00 00 AA  02 00 00 00 00 00 00 00  03 00 00 00 02"));
  const NDataProtocol::Cut first = protocol.cut(buffer);
  ASSERT_EQ(first.packs.size(), 2u);
  EXPECT_EQ(buffer.available(), 5u);
  buffer.write(Hex("00 00 00 BB"));
  EXPECT_FALSE(protocol.exists(buffer)) << "one body byte short";
  buffer.write(Hex("CC"));
  const NDataProtocol::Cut second = protocol.cut(buffer);
  ASSERT_EQ(second.packs.size(), 1u);
  EXPECT_EQ(ToHex(second.packs[0]->body()->ToArray()), "BB CC");
  EXPECT_THROW(protocol.next(buffer), std::logic_error);
}

TEST(NDataProtocolTest, TypesAndResultsKeepTheir16Bits) {
  const NDataProtocol protocol;
  ByteStream buffer;
  buffer.write(Hex("FF FF 00 80 00 00 00 00"));
  const auto pack = protocol.next(buffer);
  EXPECT_EQ(pack->type(), -1);
  EXPECT_EQ(pack->result(), -32768);
  EXPECT_EQ(ToHex(pack->generate(false)), "FF FF 00 80 00 00 00 00");
}

TEST(NDataProtocolTest, ACompressedFrameIsConsumedAndRefused) {
  const NDataProtocol protocol;
  ByteStream buffer;
  buffer.write(Hex("05 00 01 08 01 00 00 00 AA  06 00 00 00 00 00 00 00"));
  EXPECT_THROW(protocol.next(buffer), std::runtime_error);
  EXPECT_EQ(buffer.available(), 8u) << "its 8 + 1 bytes are gone";
  EXPECT_EQ(protocol.next(buffer)->type(), 6);
}

TEST(NDataProtocolTest, AnImpossibleBodyLengthBreaksTheStream) {
  const NDataProtocol protocol;
  for (const char* header : {"01 00 00 00 01 00 00 01", "01 00 00 00 FF FF FF FF"}) {
    ByteStream buffer;
    buffer.write(Hex(std::string("02 00 00 00 00 00 00 00 ") + header + " AA"));
    // Never whole, however much follows; the cut is what refuses it.
    ByteStream alone;
    alone.write(Hex(std::string(header) + " AA BB CC"));
    EXPECT_FALSE(protocol.exists(alone));
    const NDataProtocol::Cut cut = protocol.cut(buffer);
    ASSERT_EQ(cut.packs.size(), 1u) << "the good frame before it";
    EXPECT_TRUE(cut.broken);
    ASSERT_EQ(cut.errors.size(), 1u);
    EXPECT_NE(cut.errors[0].find("above the limit"), std::string::npos) << cut.errors[0];
  }
  // Exactly the limit is a frame that may still arrive.
  ByteStream limit;
  limit.write(Hex("01 00 00 00 00 00 00 01"));
  EXPECT_FALSE(protocol.exists(limit));
}

}  // namespace
