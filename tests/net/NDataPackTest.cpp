#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "AmfTestSupport.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"
#include "net/NChatMsg.h"
#include "net/NDataPack.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace {

using amftest::Stream;
using amftest::ToHex;
using platform::Value;

TEST(NDataPackTest, GeneratesTheHeaderAndTheWholeBody) {
  const NDataPack pack(1, 0, Stream("AA BB CC"));
  EXPECT_EQ(ToHex(pack.generate(false)), "01 00 00 00 03 00 00 00 AA BB CC");
  EXPECT_EQ(ToHex(NDataPack(7, 0, std::shared_ptr<NDataObject>()).generate(false)), "07 00 00 00 00 00 00 00");
  // The 16-bit fields are signed: -1 goes out as FF FF.
  EXPECT_EQ(ToHex(NDataPack(-1, -2, std::shared_ptr<NDataObject>()).generate(false)), "FF FF FE FF 00 00 00 00");
  // The whole body goes out, wherever its position stands.
  auto body = Stream("01 02");
  body->SetPosition(2);
  EXPECT_EQ(ToHex(NDataPack(2, 0, body).generate(false)), "02 00 00 00 02 00 00 00 01 02");
  EXPECT_THROW(pack.generate(true), NotSupportedException);
}

TEST(NDataPackTest, ARecordIsWrittenIntoANewBody) {
  auto msg = std::make_shared<NChatMsg>();
  msg->set_msg(Value("hi"));
  const NDataPack pack(0x1F, 0, std::shared_ptr<NDataObject>(msg));
  EXPECT_EQ(pack.body()->Length(), 22u);
  EXPECT_EQ(pack.body()->Position(), 22u) << "left at its end";
  EXPECT_EQ(pack.body()->objectEncoding(), static_cast<std::int32_t>(ObjectEncoding::AMF3));
  auto unsent = std::make_shared<NChatMsg>();
  EXPECT_THROW(NDataPack(0x1F, 0, std::shared_ptr<NDataObject>(unsent)), RecordError) << "no msg: no frame";
}

TEST(NDataPackTest, ScriptsGiveTypesAsSignedOrUnsigned16BitNumbers) {
  EXPECT_EQ(NDataPack::Make(0xFFFF, 0, Value())->type(), -1);
  EXPECT_EQ(NDataPack::Make(-32768, 5, Value())->result(), 5);
  EXPECT_THROW(NDataPack::Make(65536, 0, Value()), std::out_of_range);
  EXPECT_THROW(NDataPack::Make(1, 0, Value("not a record")), std::invalid_argument);
}

// How a layer below, which cannot name the class, makes a pack for the
// scripts (the session's SetNDataPack(cmd, body) is this with result 0).
TEST(NDataPackTest, ALowerLayerMakesPacksThroughTheClassRegistry) {
  platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  RegisterNetClasses(registry);
  const platform::ClassInfo* packs = registry.Find("NDataPack");
  ASSERT_NE(packs, nullptr);
  auto msg = std::make_shared<NChatMsg>();
  msg->set_msg(Value("hi"));
  const Value args[] = {Value(std::int64_t{0x1F}), Value(std::int64_t{0}), Value(msg)};
  const auto pack = platform::Construct(*packs, args).AsObject<NDataPack>();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->type(), 0x1F);
  EXPECT_EQ(pack->body()->Length(), 22u);
  const Value none[] = {Value(std::int64_t{2}), Value(std::int64_t{0}), Value()};
  EXPECT_EQ(platform::Construct(*packs, none).AsObject<NDataPack>()->body()->Length(), 0u);
}

TEST(NDataPackTest, DescribesItselfAndReplacesItsParts) {
  NDataPack pack(-1, 0, Stream("68 69"));
  EXPECT_EQ(pack.tostring(), "[DataPack type = 0xffff , body = 2 bytes:hi");
  EXPECT_EQ(pack.ToString(), pack.tostring());
  EXPECT_EQ(NDataPack(0x1F, 0, std::shared_ptr<NDataObject>()).tostring(), "[DataPack type = 0x1f , body = 0 bytes:");
  EXPECT_EQ(pack.infostr(), "");
  auto other = Stream("01");
  pack.parse(0x8001, 0x0002, other);
  EXPECT_EQ(pack.type(), -32767);
  EXPECT_EQ(pack.result(), 2);
  EXPECT_EQ(pack.body(), other) << "the given body itself";
  pack.parse(platform::ValueList{Value(1)});
  EXPECT_EQ(pack.type(), -32767) << "the list form does nothing";
}

}  // namespace
