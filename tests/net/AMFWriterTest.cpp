/*
 * Pins the bytes the AMF3 writer gives for platform values, and where it refuses them. A single
 * value goes through Written, which starts with empty reference tables; values that should refer
 * to one another go into one ByteArray, whose tables last from one WriteObject to the next.
 * ReadBack then decodes such a stream to check that the reader follows the same references. The
 * member lists of typed objects are shared by the whole process, so the type names used in one
 * test affect later ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/AMFWriter.h"
#include "net/ASObject.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"

namespace {

using amftest::Describe;
using amftest::ToHex;
using amftest::Written;
using platform::Value;

// Members go out in the order given here, which the expected bytes rely on. Without a type name
// the object is written with dynamic traits (0B) and its member names inline.
std::shared_ptr<ASObject> Anonymous(std::initializer_list<std::pair<const char*, Value>> members) {
  auto object = std::make_shared<ASObject>();
  for (const auto& [key, value] : members) object->Set(key, value);
  return object;
}

// The type name switches the writer to sealed traits: header 13 is an inline object with inline
// traits, not dynamic, with 0x13 >> 4 = 1 member.
std::shared_ptr<ASObject> Typed(const char* name, std::initializer_list<std::pair<const char*, Value>> members) {
  auto object = Anonymous(members);
  object->SetTypeName(name);
  return object;
}

// Reads back what was written, as a check that both halves agree.
std::string ReadBack(const ByteArray& written) {
  // One reader takes the whole stream from its start, since later values may refer to texts or
  // traits sent with earlier ones.
  ByteArray in(written.ToArray());
  std::string text;
  while (in.BytesAvailable() > 0) text += (text.empty() ? "" : " | ") + Describe(in.ReadObject());
  return text;
}

TEST(AMFWriterTest, ChatObjectsAndTheirReferences) {
  ByteArray stream;
  stream.WriteObject(Value(Anonymous({{"username", Value("ab")}, {"vip", Value(std::int32_t{3})}})));
  EXPECT_EQ(ToHex(stream.ToArray()), "0A 0B 01 11 75 73 65 72 6E 61 6D 65 06 05 61 62 07 76 69 70 04 03 01");
  const std::size_t first = stream.Length();
  // Anonymous traits are new each time; the texts are string references now.
  stream.WriteObject(Value(Anonymous({{"username", Value("ab")}, {"vip", Value(std::int32_t{3})}})));
  // Only the tail is compared. Its references are index << 1: 00 is "username" (entry 0), 02 is
  // "ab" (entry 1) and 04 is "vip" (entry 2).
  const std::vector<std::uint8_t> all = stream.ToArray();
  const std::vector<std::uint8_t> second(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  EXPECT_EQ(ToHex(second), "0A 0B 01 00 06 02 04 04 03 01");
  EXPECT_EQ(ReadBack(stream), "{username: \"ab\", vip: 3} | {username: \"ab\", vip: 3}");
}

TEST(AMFWriterTest, NumbersByKind) {
  struct Case {
    Value value;
    const char* bytes;
  };
  // Integers from -268435456 to 268435455 fit the 29-bit form, and one step outside gives a
  // double. 200 takes two bytes, 1 * 128 + 72, hence 81 48. Dates are cut towards zero, so -0.9
  // becomes 0, without the sign bit of a negative zero.
  const std::vector<Case> cases{
      {Value(std::int32_t{268435455}), "04 BF FF FF FF"},
      {Value(std::int32_t{268435456}), "05 00 00 00 00 00 00 B0 41"},
      {Value(std::int32_t{-268435456}), "04 C0 80 80 00"},
      {Value(std::int32_t{-268435457}), "05 00 00 00 01 00 00 B0 C1"},
      {Value(std::int32_t{-1}), "04 FF FF FF FF"},
      {Value(std::int32_t{128}), "04 81 00"},
      {Value(std::int16_t{-2}), "04 FF FF FF FE"},
      {Value(std::uint8_t{200}), "04 81 48"},
      {Value(std::uint32_t{2147483647u}), "05 00 00 C0 FF FF FF DF 41"},
      // 64-bit integers (the scripts' integers) follow the same 29-bit rule;
      // floats are doubles, whatever their value.
      {Value(std::int64_t{1}), "04 01"},
      {Value(std::uint64_t{1}), "04 01"},
      {Value(std::int64_t{-268435457}), "05 00 00 00 01 00 00 B0 C1"},
      {Value(std::uint64_t{1} << 63), "05 00 00 00 00 00 00 E0 43"},
      {Value(1.5f), "05 00 00 00 00 00 00 F8 3F"},
      {Value(), "01"},
      {Value(true), "03"},
      {Value(""), "06 01"},
      {Value(platform::ValueList{Value(std::int32_t{1}), Value("a")}), "09 05 01 04 01 06 03 61"},
      {Value::FromBytes({0xAA, 0xBB}), "0C 05 AA BB"},
      {Value(platform::DateTime{0.9}), "08 01 00 00 00 00 00 00 00 00"},
      {Value(platform::DateTime{-0.9}), "08 01 00 00 00 00 00 00 00 00"},
      {Value(platform::DateTime{1000}), "08 01 00 00 00 00 00 40 8F 40"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.value), c.bytes) << Describe(c.value);
}

TEST(AMFWriterTest, ReferencesByIdentityForContainersAndByValueForTextsAndDates) {
  auto bytes = std::make_shared<ByteArray>(std::vector<std::uint8_t>{0xAA, 0xBB});
  ByteArray stream;
  stream.WriteObject(Value(bytes));
  stream.WriteObject(Value(bytes));
  EXPECT_EQ(ToHex(stream.ToArray()), "0C 05 AA BB 0C 00");

  const Value list(platform::ValueList{Value(std::int32_t{1})});
  const Value date(platform::DateTime{5});
  // The outer list is object entry 0, `list` 1, the equal list 2 and the date 3. So the repeated
  // list is 09 02 (1 << 1) and the repeated dates are 08 06 (3 << 1); 5.7 joins them because it is
  // cut to 5 before the lookup.
  platform::ValueList outer{list, list, Value(platform::ValueList{Value(std::int32_t{1})}), date, Value(platform::DateTime{5}),
                            Value(platform::DateTime{5.7}), Value::FromBytes({1}), Value::FromBytes({1})};
  EXPECT_EQ(Written(Value(outer)), ToHex(amftest::Hex(
            "09 11 01"
            " 09 03 01 04 01  09 02  09 03 01 04 01"  // the same list twice, then an equal one
            " 08 01 00 00 00 00 00 00 14 40  08 06  08 06"  // dates of the same millisecond: one entry
            " 0C 03 01  0C 03 01")));                 // plain bytes: a new byte array each time
}

TEST(AMFWriterTest, TypedTraitsAreFixedProcessWideByTheFirstObjectOfTheirName) {
  // Holds only if no earlier test in the process wrote a Foo with a different member list.
  EXPECT_EQ(Written(Value(Typed("Foo", {{"x", Value(std::int32_t{1})}}))), "0A 13 07 46 6F 6F 03 78 04 01");
  // A later Foo, anywhere, is written with that member list.
  EXPECT_EQ(Written(Value(Typed("Foo", {{"x", Value(std::int32_t{2})}, {"y", Value(std::int32_t{3})}}))),
            "0A 13 07 46 6F 6F 03 78 04 02");
  // The fixed list asks for x, so a Foo without it fails instead of being written with its own
  // members.
  try {
    Written(Value(Typed("Foo", {{"y", Value(std::int32_t{3})}})));
    ADD_FAILURE() << "written";
  } catch (const AmfxException& error) {
    EXPECT_NE(std::string(error.what()).find("Reflection_MemberNotFound"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("ASObject[x]"), std::string::npos);
  }
  // Within one stream the traits go out once.
  ByteArray stream;
  // The second object's header 01 means an inline object with traits reference 0.
  stream.WriteObject(Value(Typed("WriterTestPoint", {{"a", Value(std::int32_t{1})}})));
  stream.WriteObject(Value(Typed("WriterTestPoint", {{"a", Value(std::int32_t{2})}})));
  EXPECT_EQ(ToHex(stream.ToArray()), "0A 13 1F 57 72 69 74 65 72 54 65 73 74 50 6F 69 6E 74 03 61 04 01 0A 01 04 02");
  EXPECT_EQ(ReadBack(stream), "WriterTestPoint{a: 1} | WriterTestPoint{a: 2}");
}

TEST(AMFWriterTest, TheProcessWideTraitsHoldABoundedNumberOfTypeNames) {
  // The count must exceed the writer's bound, or Cap1099 would be fixed with "a" and the write
  // with only "b" would throw. Nothing here empties the table afterwards, so a test that needs a
  // new name fixed has to run before this one.
  for (int i = 0; i < 1100; ++i) Written(Value(Typed(("Cap" + std::to_string(i)).c_str(), {{"a", Value(std::int32_t{1})}})));
  // Names past the bound are not fixed by their first object.
  EXPECT_EQ(Written(Value(Typed("Cap1099", {{"b", Value(std::int32_t{2})}}))), "0A 13 0F 43 61 70 31 30 39 39 03 62 04 02");
  EXPECT_THROW(Written(Value(Typed("Cap0", {{"b", Value(std::int32_t{2})}}))), AmfxException) << "an early name stays fixed";
  // Within one stream, objects of an uncached name still share inline traits only by instance.
  ByteArray stream;
  stream.WriteObject(Value(Typed("Cap1098", {{"a", Value(std::int32_t{1})}})));
  stream.WriteObject(Value(Typed("Cap1098", {{"a", Value(std::int32_t{2})}})));
  EXPECT_EQ(ReadBack(stream), "Cap1098{a: 1} | Cap1098{a: 2}");
}

TEST(AMFWriterTest, ValuesWithoutAnEncodingFail) {
  struct Dummy : platform::HostObject {
    std::string_view ClassName() const override { return "Dummy"; }
  };
  // One more than the largest uint32 that NumbersByKind writes as a double.
  EXPECT_THROW(Written(Value(std::uint32_t{2147483648u})), AmfxException);
  EXPECT_THROW(Written(Value(std::make_shared<Dummy>())), AmfxException);
  EXPECT_THROW(Written(Value(platform::DateTime{std::numeric_limits<double>::infinity()})), AmfxException);
  platform::ValueDict withEmptyKey;
  // In AMF3 an empty key ends the named entries of an array, so it cannot name one.
  withEmptyKey.Set("", Value(std::int32_t{1}));
  EXPECT_THROW(Written(Value(withEmptyKey)), AmfxException);

  // Too deep, however the nesting came about.
  Value deep;
  // Wraps null in one list more than the bound allows; the lists are all distinct, so no reference
  // cuts the nesting short.
  for (int i = 0; i < AMFWriter::kMaxDepth + 1; ++i) deep = Value(platform::ValueList{deep});
  EXPECT_THROW(Written(deep), AmfxException);

  // The bytes written before a failure stay in the stream.
  ByteArray stream;
  // The object marker is out before the writer finds that Dummy has no encoding, so a caller that
  // catches the error still has that byte in its stream.
  EXPECT_THROW(stream.WriteObject(Value(std::make_shared<Dummy>())), AmfxException);
  EXPECT_EQ(ToHex(stream.ToArray()), "0A");
}

TEST(AMFWriterTest, AListThatHoldsItselfIsWrittenAsAReference) {
  auto list = std::make_shared<platform::ValueList>();
  const Value value = Value::SharedList(list);
  // SharedList keeps the pointer, so the element added now is seen through `value`. The list has
  // to enter the object table before its elements are written for the inner 09 00 to find it as
  // entry 0.
  list->push_back(value);
  EXPECT_EQ(Written(value), "09 03 01 09 00");
  // The list owns a value that owns the list; unless it is emptied, the count never reaches zero.
  list->clear();  // let it go
}

TEST(AMFWriterTest, AnObjectGraphWithABackLinkRoundTrips) {
  // The inner object's "p" is 0A 00, a reference to the outer object. Equal bytes show that the
  // writer recognises the decoded back link as that same object and does not descend into it
  // again.
  const Value decoded = amftest::Stream("0A 0B 01 03 63 0A 0B 01 03 70 0A 00 01 01")->ReadObject();
  EXPECT_EQ(Written(decoded), "0A 0B 01 03 63 0A 0B 01 03 70 0A 00 01 01");
}

}  // namespace
