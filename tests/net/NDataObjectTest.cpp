#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AmfTestSupport.h"
#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/NDataObject.h"
#include "support/LogCapture.h"

namespace {

using amftest::Describe;
using amftest::Stream;
using amftest::ToHex;
using platform::Value;

// A record of two fields: a signed 32-bit uid, then a text.
class TwoFields : public NDataObject {
  PLATFORM_CLASS("TwoFields")

 public:
  TwoFields() { structDefine = Fields({{DEFINE_INT32, "uid"}, {DEFINE_STRING, "name"}}); }
};

// One field of every type code, including the codes that carry nothing.
class EveryKind : public NDataObject {
  PLATFORM_CLASS("EveryKind")

 public:
  EveryKind() {
    structDefine = Fields({
        {DEFINE_NULL, "nothing"},   {DEFINE_BYTE, "b"},     {DEFINE_SHORT, "s"},          {DEFINE_INT32, "i"},
        {DEFINE_UINT32, "u"},       {DEFINE_INT64, "l"},    {DEFINE_UINT64, "ul"},        {DEFINE_BOOL, "f"},
        {DEFINE_STRING, "t"},       {DEFINE_ARRAY, "list", DEFINE_INT32}, {DEFINE_OBJECT, "nested"},
        {DEFINE_FLOAT, "x"},        {DEFINE_DOUBLE, "d"},   {DEFINE_AMF_OBJECT, "amf"},   {99, "unknown"},
    });
  }
};

std::string Body(NDataObject& record) {
  ByteArray bytes;
  record.writeExternal(bytes);
  return ToHex(bytes.ToArray());
}

TEST(NDataObjectTest, FieldsGoOutInDeclaredOrderAndComeBack) {
  auto record = std::make_shared<TwoFields>();
  record->SET("uid", std::int32_t{7});
  record->SET("name", "ab");
  EXPECT_EQ(Body(*record), "07 00 00 00 02 00 61 62");
  auto read = std::make_shared<TwoFields>();
  read->readExternal(*Stream("07 00 00 00 02 00 61 62"));
  EXPECT_EQ(read->GET("uid", {}).type(), Value::Type::Int32);
  EXPECT_EQ(read->GET("uid", {}).AsInt(), 7);
  EXPECT_EQ(read->GET("name", {}).AsText(), "ab");
}

TEST(NDataObjectTest, EveryTypeCodeRoundTrips) {
  auto nested = std::make_shared<TwoFields>();
  nested->SET("uid", std::int32_t{-2});
  nested->SET("name", "");
  auto amf = std::make_shared<ASObject>();
  amf->Set("k", std::int32_t{1});
  auto record = std::make_shared<EveryKind>();
  record->SET("b", std::uint8_t{0xFE});
  record->SET("s", std::int16_t{-3});
  record->SET("i", std::int32_t{-4});
  record->SET("u", std::uint32_t{0xFFFFFFF0u});
  record->SET("l", std::int64_t{1});
  record->SET("ul", std::uint64_t{0x0102030405060708u});
  record->SET("f", true);
  record->SET("t", "h\xC3\xA9");
  record->SET("list", platform::ValueList{Value(std::int32_t{5}), Value(std::int32_t{6})});
  record->SET("nested", nested);
  record->SET("x", 1.5f);
  record->SET("d", -0.25);
  record->SET("amf", amf);
  const std::string body = Body(*record);
  EXPECT_EQ(body,
            "FE FD FF FC FF FF FF F0 FF FF FF 01 00 00 00 00 00 00 00 08 07 06 05 04 03 02 01 01 03 00 68 C3 A9 "
            "02 00 05 00 00 00 06 00 00 00 FE FF FF FF 00 00 00 00 C0 3F 00 00 00 00 00 00 D0 BF 0A 0B 01 03 6B 04 01 01");

  auto read = std::make_shared<EveryKind>();
  read->SET("nested", std::make_shared<TwoFields>());
  read->readExternal(*std::make_shared<ByteArray>(amftest::Hex(body)));
  EXPECT_EQ(read->GET("b", {}).type(), Value::Type::UInt8);
  EXPECT_EQ(read->GET("s", {}).AsInt(), -3);
  EXPECT_EQ(read->GET("u", {}).type(), Value::Type::UInt32);
  EXPECT_EQ(read->GET("u", {}).AsInt(), 0xFFFFFFF0);
  EXPECT_EQ(read->GET("l", {}).type(), Value::Type::Int64);
  EXPECT_EQ(static_cast<std::uint64_t>(read->GET("ul", {}).AsInt()), 0x0102030405060708u);
  EXPECT_EQ(read->GET("t", {}).AsText(), "h\xC3\xA9");
  EXPECT_EQ(Describe(read->GET("list", {})), "[5, 6]");
  EXPECT_EQ(read->GET("nested", {}).AsObject<TwoFields>()->GET("uid", {}).AsInt(), -2);
  EXPECT_EQ(read->GET("x", {}).type(), Value::Type::Float);
  EXPECT_EQ(read->GET("d", {}).AsDouble(), -0.25);
  EXPECT_EQ(Describe(read->GET("amf", {})), "{k: 1}");
  EXPECT_TRUE(read->GET("nothing", "kept").IsNull()) << "code 0 stores the current value unchanged";
  EXPECT_TRUE(read->GET("unknown", "kept").IsNull()) << "an unknown code stores its current value, none";
  EXPECT_EQ(Body(*read), body);
}

TEST(NDataObjectTest, SixtyFourBitFieldsAreLittleEndianWhateverTheStreamSays) {
  auto record = std::make_shared<EveryKind>();
  record->structDefine = NDataObject::Fields({{NDataObject::DEFINE_INT64, "l"}});
  record->SET("l", std::int64_t{1});
  ByteArray big;
  big.setEndian(static_cast<std::int32_t>(Endian::BigEndian));
  record->writeExternal(big);
  EXPECT_EQ(ToHex(big.ToArray()), "01 00 00 00 00 00 00 00");
}

TEST(NDataObjectTest, AnEmptyOrShortBodyLeavesTheRestNone) {
  auto record = std::make_shared<TwoFields>();
  record->readExternal(*Stream(""));
  EXPECT_TRUE(record->prop.Has("uid"));
  EXPECT_TRUE(record->GET("uid", 1).IsNull());
  EXPECT_TRUE(record->GET("name", "x").IsNull());
  record->readExternal(*Stream("09 00 00 00"));
  EXPECT_EQ(record->GET("uid", {}).AsInt(), 9);
  EXPECT_TRUE(record->GET("name", "x").IsNull());
}

TEST(NDataObjectTest, ListFieldsAppendToWhatTheRecordHolds) {
  auto record = std::make_shared<EveryKind>();
  record->structDefine = NDataObject::Fields({{NDataObject::DEFINE_ARRAY, "list", NDataObject::DEFINE_SHORT}});
  const auto body = amftest::Hex("02 00 01 00 02 00");
  record->readExternal(*std::make_shared<ByteArray>(body));
  record->readExternal(*std::make_shared<ByteArray>(body));
  EXPECT_EQ(Describe(record->GET("list", {})), "[int16(1), int16(2), int16(1), int16(2)]");
  auto fresh = std::make_shared<EveryKind>();
  fresh->structDefine = record->structDefine;
  fresh->readExternal(*Stream("00 80 01 00"));
  EXPECT_EQ(Describe(fresh->GET("list", {})), "[]") << "a negative count reads nothing";
  fresh->readExternal(*Stream("03 00 07 00"));
  EXPECT_EQ(Describe(fresh->GET("list", {})), "[int16(7), null, null]") << "elements past the end are none";
  EXPECT_THROW(Body(*fresh), RecordError) << "a list element without a value cannot be written";
}

TEST(NDataObjectTest, FlagsAreAnyNonZeroByte) {
  auto record = std::make_shared<EveryKind>();
  record->structDefine = NDataObject::Fields({{NDataObject::DEFINE_BOOL, "f"}});
  record->readExternal(*Stream("02"));
  EXPECT_EQ(record->GET("f", {}).type(), Value::Type::Bool);
  EXPECT_TRUE(record->GET("f", {}).AsBool());
}

TEST(NDataObjectTest, WritesNeedEveryValueOfItsExactKind) {
  auto record = std::make_shared<TwoFields>();
  record->SET("name", "ab");
  try {
    Body(*record);
    ADD_FAILURE();
  } catch (const RecordError& error) {
    EXPECT_EQ(std::string(error.what()), "TwoFields.uid: has no value, a signed 32-bit number is needed");
  }
  record->SET("uid", std::int64_t{7});
  EXPECT_THROW(Body(*record), RecordError) << "a 64-bit number is not a 32-bit field's value";
  record->SET("uid", std::int32_t{7});
  record->SET("name", Value());
  EXPECT_THROW(Body(*record), RecordError) << "no text is not the empty text";
  // A missing list writes count 0; a missing AMF3 value writes its null marker.
  auto kinds = std::make_shared<EveryKind>();
  kinds->structDefine = NDataObject::Fields({{NDataObject::DEFINE_ARRAY, "list", NDataObject::DEFINE_INT32}, {NDataObject::DEFINE_AMF_OBJECT, "amf"}});
  EXPECT_EQ(Body(*kinds), "00 00 01");
}

TEST(NDataObjectTest, AnUndecodableAmfValueOrAShortTextKeepsTheRecord) {
  auto amf = std::make_shared<EveryKind>();
  amf->structDefine = NDataObject::Fields({{NDataObject::DEFINE_AMF_OBJECT, "amf"}, {NDataObject::DEFINE_INT32, "after"}});
  struct Case {
    const char* body;
    std::int64_t after;  // read from where the decoder stopped; -1: the body ended
  };
  // No marker 0x12; a reference outside the table; a truncated object.
  for (const Case& c : {Case{"12 01 00 00 00", 1}, Case{"0A 02 07 00 00 00", 7}, Case{"0A 0B 01 03", -1}}) {
    support::LogCapture log;
    amf->readExternal(*Stream(c.body));
    const auto object = amf->GET("amf", platform::Value()).AsObject<ASObject>();
    ASSERT_NE(object, nullptr) << c.body;
    EXPECT_EQ(object->Count(), 0u) << c.body;
    const platform::Value after = amf->GET("after", platform::Value());
    if (c.after < 0) {
      EXPECT_TRUE(after.IsNull()) << c.body;
    } else {
      EXPECT_EQ(after.AsInt(), c.after) << c.body;
    }
    EXPECT_TRUE(log.Contains("an AMF3 value cannot be decoded and reads as an empty object")) << c.body;
  }
  // A text count beyond the body: the bytes that are there, and the body ends.
  auto text = std::make_shared<TwoFields>();
  text->readExternal(*Stream("01 00 00 00 05 00 61 62"));
  EXPECT_EQ(text->GET("name", platform::Value()).AsText(), "ab");
}

TEST(NDataObjectTest, BadBodiesAreErrorsNotHalfRecords) {
  auto amf = std::make_shared<EveryKind>();
  amf->structDefine = NDataObject::Fields({{NDataObject::DEFINE_AMF_OBJECT, "amf"}, {NDataObject::DEFINE_INT32, "after"}});
  try {
    amf->readExternal(*Stream("01 02 00"));
    ADD_FAILURE() << "a number cut short";
  } catch (const RecordError& error) {
    EXPECT_EQ(std::string(error.what()), "EveryKind.after: Unable to read beyond the end of the stream.");
  }
  auto text = std::make_shared<TwoFields>();
  EXPECT_THROW(text->readExternal(*Stream("01 00 00 00 01 00 FF")), RecordError) << "not UTF-8";
  auto nested = std::make_shared<EveryKind>();
  nested->structDefine = NDataObject::Fields({{NDataObject::DEFINE_OBJECT, "nested"}});
  EXPECT_THROW(nested->readExternal(*Stream("01")), RecordError) << "a nested field needs its record";
}

}  // namespace
