#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/AMFReader.h"
#include "net/ASObject.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"
#include "net/MemoryStream.h"

namespace {

using amftest::Describe;
using amftest::Hex;
using amftest::Stream;
using amftest::ToHex;
using amftest::Written;

// A golden byte sequence, what it reads as, and what writing that value
// gives (the same bytes unless stated; "error" where it has no encoding).
struct Golden {
  const char* bytes;
  const char* value;
  const char* rewritten = nullptr;
};

const std::vector<Golden> kGolden{
    // Integers: 7-, 14- and 29-bit forms, the limits and negatives.
    {"04 00", "0"},
    {"04 7F", "127"},
    {"04 81 00", "128"},
    {"04 FF 7F", "16383"},
    {"04 81 80 00", "16384"},
    {"04 BF FF FF FF", "268435455"},
    {"04 FF FF FF FF", "-1"},
    {"04 C0 80 80 00", "-268435456"},
    // Doubles in the stream's byte order: little-endian.
    {"05 00 00 00 00 00 00 F0 3F", "1d"},
    {"05 00 00 00 00 00 00 B0 41", "2.68435e+08d"},
    {"01", "null"},
    {"00", "null", "01"},
    {"02", "false"},
    {"03", "true"},
    {"06 07 61 62 63", "\"abc\""},
    {"06 01", "\"\""},
    {"06 05 C3 A9", "\"\xC3\xA9\""},
    // A repeated text is a reference into the string table.
    {"09 05 01 06 03 61 06 00", "[\"a\", \"a\"]"},
    {"08 01 00 00 00 00 00 00 00 00", "date(0)"},
    {"08 01 00 00 00 00 00 40 8F 40", "date(1000)"},
    {"09 01 01", "[]"},
    {"09 05 01 04 01 04 02", "[1, 2]"},
    {"09 03 03 6B 06 03 76 01 04 07", "dict{k: \"v\", 0: 7}", "09 01 03 6B 06 03 76 03 30 04 07 01"},
    {"0A 0B 01 01", "{}"},
    {"0A 0B 01 03 61 04 05 01", "{a: 5}"},
    {"0A 0B 01 03 6F 0A 0B 01 03 69 04 01 01 01", "{o: {i: 1}}"},
    // Typed traits: one sealed member, not dynamic; then the same traits by reference.
    {"0A 13 07 46 6F 6F 03 78 04 01", "Foo{x: 1}"},
    {"09 05 01 0A 13 07 46 6F 6F 03 78 04 01 0A 01 04 02", "[Foo{x: 1}, Foo{x: 2}]"},
    // An object written twice: the second time as a reference (the list is entry 0).
    {"09 05 01 0A 0B 01 01 0A 02", "[{}, {}]"},
    {"0C 05 AA BB", "bytes(AA BB)"},
    {"0C 01", "bytes()"},
    {"09 05 01 0C 03 AA 0C 02", "[bytes(AA), bytes(AA)]"},
    // Vectors decode as lists (and are written as arrays).
    {"0D 05 00 01 00 00 00 02 00 00 00", "[1, 2]", "09 05 01 04 01 04 02"},
    {"0E 03 00 FF FF FF FF", "[4294967295u]", "error"},
    {"0F 03 01 00 00 00 00 00 00 F0 3F", "[1d]", "09 03 01 05 00 00 00 00 00 00 F0 3F"},
    {"10 05 00 01 04 01 06 03 61", "[1, \"a\"]", "09 05 01 04 01 06 03 61"},
    {"07 09 3C 61 2F 3E", "xml(<a/>)", "error"},
    {"0B 01", "xml()", "error"},
};

TEST(AMFReaderTest, GoldenSequencesReadAndWriteBackExactly) {
  for (const Golden& golden : kGolden) {
    SCOPED_TRACE(golden.bytes);
    auto stream = Stream(golden.bytes);
    const platform::Value value = stream->ReadObject();
    EXPECT_EQ(Describe(value), golden.value);
    EXPECT_EQ(stream->BytesAvailable(), 0u) << "the whole value is consumed";
    const std::string expected = golden.rewritten ? golden.rewritten : golden.bytes;
    if (expected == "error") {
      EXPECT_THROW(Written(value), std::exception);
    } else {
      EXPECT_EQ(Written(value), expected);
    }
  }
}

TEST(AMFReaderTest, LongStringsUseTheWiderLengthForms) {
  for (std::size_t length : {63u, 64u, 8191u, 8192u, 70000u}) {
    const std::string text(length, 'a');
    ByteArray out;
    out.WriteObject(text);
    ByteArray in(out.ToArray());
    EXPECT_EQ(in.ReadObject().AsText(), text) << length;
    EXPECT_EQ(in.BytesAvailable(), 0u);
  }
  // 200 bytes: the header U29(401) takes two bytes.
  EXPECT_EQ(ToHex(Hex("06 83 11")), Written(std::string(200, 'a')).substr(0, 8));
}

TEST(AMFReaderTest, ValuesOfOneStreamShareTheReferenceTables) {
  auto stream = Stream("0A 0B 01 03 61 04 01 01  0A 0B 01 00 04 02 01  0A 13 07 42 61 72 03 78 04 01  0A 09 04 03");
  EXPECT_EQ(Describe(stream->ReadObject()), "{a: 1}");
  EXPECT_EQ(Describe(stream->ReadObject()), "{a: 2}") << "the member name is a string reference";
  EXPECT_EQ(Describe(stream->ReadObject()), "Bar{x: 1}");
  EXPECT_EQ(Describe(stream->ReadObject()), "Bar{x: 3}") << "traits by reference to the earlier value";
  // A fresh stream starts with empty tables.
  EXPECT_THROW(Stream("0A 0B 01 00 04 02 01")->ReadObject(), AmfxException);
}

struct Broken {
  const char* bytes;
  const char* error;
};

TEST(AMFReaderTest, BadInputIsAnErrorNeverAReadOutOfBounds) {
  const std::vector<Broken> cases{
      {"", "end of the stream"},
      {"04", "end of the stream"},
      {"04 FF FF FF", "end of the stream"},
      {"05 00 00 F0 3F", "end of the stream"},
      {"06 07 61", "end of the stream"},
      {"06 FF FF FF FF", "negative"},
      {"06 03 FF", "UTF-8"},
      {"06 07 ED A0 80", "UTF-8"},
      {"06 02", "string reference 1 is outside the table of 0"},
      {"09 02", "object reference 1 is outside the table of 0"},
      {"0A 04", "object reference 2 is outside the table of 0"},
      {"0A 01", "traits reference 0 is outside the table of 0"},
      {"08 00", "object reference 0"},
      {"09 03 01 08 00", "not a date"},
      {"0A 07 07 46 6F 6F", "Externalizable_CastFail"},
      {"0A 13 07 46 6F 6F", "more members than bytes remain"},
      {"0A 8B FF FF FF 01", "more members than bytes remain"},
      {"09 BF FF FF FF 01 01", "more elements than bytes remain"},
      {"0D BF FF FF FF 00 01 00 00 00", "more elements than bytes remain"},
      {"0F 05 00 00 00 00 00 00 00 F0 3F", "more elements than bytes remain"},
      {"0C 81 01 AA", "end of the stream"},
      {"10 03 00 07 46 6F 6F 01", "no class mapping"},
      {"09 03 03 30 04 01 01 04 02", "the key 0 twice"},
      {"07 07 3C 61 3E", "XML"},
      {"11", "Unexpected AMF"},
      {"12", "marker 18"},
      {"FF", "marker 255"},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.bytes);
    try {
      Stream(broken.bytes)->ReadObject();
      ADD_FAILURE() << "decoded";
    } catch (const AmfxException& error) {
      EXPECT_NE(std::string(error.what()).find(broken.error), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(Stream("11")->ReadObject(), UnexpectedAMF);
}

TEST(AMFReaderTest, NestingIsBounded) {
  const auto nested = [](int levels) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < levels; ++i) bytes.insert(bytes.end(), {0x09, 0x03, 0x01});
    bytes.push_back(0x01);
    return std::make_shared<ByteArray>(bytes);
  };
  EXPECT_NO_THROW(nested(AMFReader::kMaxDepth - 1)->ReadObject());
  EXPECT_THROW(nested(AMFReader::kMaxDepth)->ReadObject(), AmfxLimitException);
  EXPECT_THROW(nested(100000)->ReadObject(), AmfxLimitException);
}

TEST(AMFReaderTest, NamedArrayEntriesAreBoundedPerStream) {
  // Arrays of 1000 distinct named entries "k0", "k1", ...: four fit, the fifth does not.
  ByteArray bytes;
  for (int array = 0; array < 5; ++array) {
    bytes.WriteByte(0x09);
    bytes.WriteByte(0x01);
    for (int i = 0; i < 1000; ++i) {
      const std::string key = "k" + std::to_string(i);
      if (array == 0) {
        bytes.WriteByte(static_cast<std::uint8_t>((key.size() << 1) | 1));
        bytes.WriteUTFBytes(key);
      } else {
        bytes.WriteBytes(std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x80 | (i >> 6)), static_cast<std::uint8_t>((i << 1) & 0x7F)}, 0, 2);
      }
      bytes.WriteByte(0x01);
    }
    bytes.WriteByte(0x01);
  }
  bytes.SetPosition(0);
  for (int array = 0; array < 4; ++array) EXPECT_EQ(bytes.ReadObject().AsDict()->Size(), 1000u);
  EXPECT_THROW(bytes.ReadObject(), AmfxException);
}

TEST(AMFReaderTest, AnObjectGraphThatHoldsItselfDecodesAndIsFreed) {
  std::weak_ptr<ASObject> outer;
  std::weak_ptr<ASObject> inner;
  {
    // {c: {p: <the outer object>, s: <itself>}}
    auto stream = Stream("0A 0B 01 03 63 0A 0B 01 03 70 0A 00 03 73 0A 02 01 01");
    const platform::Value value = stream->ReadObject();
    auto object = value.AsObject<ASObject>();
    ASSERT_NE(object, nullptr);
    auto child = object->Get("c").AsObject<ASObject>();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->Get("p").SameObject(value));
    EXPECT_TRUE(child->Get("s").AsObject<ASObject>() == child);
    EXPECT_EQ(object->ToString(), "{c}");
    EXPECT_EQ(Describe(value).substr(0, 22), "{c: {p: {c: {p: {c: {p");
    outer = object;
    inner = child;
  }
  EXPECT_TRUE(outer.expired()) << "the cycle is not kept alive by itself";
  EXPECT_TRUE(inner.expired());
}

TEST(AMFReaderTest, AnObjectInsideAListMayReferToTheList) {
  std::weak_ptr<platform::ValueList> held;
  {
    const platform::Value value = Stream("09 03 01 0A 0B 01 03 70 09 00 01")->ReadObject();
    ASSERT_TRUE(value.IsList());
    auto object = (*value.AsList())[0].AsObject<ASObject>();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->Get("p").SameObject(value));
    held = value.AsList();
  }
  EXPECT_TRUE(held.expired());
}

TEST(AMFReaderTest, ACycleThroughAListKeepsItsIdentityAndIsFreed) {
  // The first element of the decoded value, following `path` (list indexes;
  // -1 the member "a" or "l" of an object).
  const auto at = [](const platform::Value& value, std::initializer_list<int> path) {
    platform::Value here = value;
    for (const int step : path) {
      if (step < 0) {
        const auto object = here.AsObject<ASObject>();
        here = object ? object->Get(object->KeyAt(0)) : platform::Value();
      } else {
        here = here.IsList() ? (*here.AsList())[static_cast<std::size_t>(step)] : platform::Value();
      }
    }
    return here;
  };
  struct Case {
    const char* bytes;
    std::initializer_list<int> back;  // the path that leads back to the value itself
    const char* text;                 // its text form, which stops where the cycle closes
  };
  const Case cases[] = {
      {"09 03 01 09 00", {0}, "[[...]]"},                                       // a list that holds itself
      {"0A 0B 01 03 61 09 03 01 0A 00 01", {-1, 0}, "{a}"},                    // {a: [<the object>]}
      {"09 03 01 0A 0B 01 03 6C 09 03 01 09 00 01", {0, -1, 0}, "[{l}]"},     // [{l: [<the outer list>]}]
  };
  for (const Case& c : cases) {
    std::weak_ptr<void> alive;
    {
      const platform::Value value = Stream(c.bytes)->ReadObject();
      EXPECT_TRUE(at(value, c.back).SameObject(value)) << c.bytes;
      EXPECT_EQ(value.ToString(), c.text) << c.bytes;
      alive = value.IsList() ? std::weak_ptr<void>(value.AsList()) : std::weak_ptr<void>(value.AsObject());
      // What the writer makes of it reads back with the same identity.
      const platform::Value again = Stream(Written(value))->ReadObject();
      EXPECT_TRUE(at(again, c.back).SameObject(again)) << c.bytes;
      EXPECT_EQ(Written(again), Written(value));
    }
    EXPECT_TRUE(alive.expired()) << c.bytes << ": the cycle is not kept alive by itself";
  }
  EXPECT_EQ(Written(Stream("09 03 01 09 00")->ReadObject()), "09 03 01 09 00");
  // A reference to a list that is complete is no cycle: it is held, not linked.
  const platform::Value twice = Stream("09 05 01 09 01 01 09 02")->ReadObject();
  EXPECT_EQ(Describe(twice), "[[], []]");
  EXPECT_FALSE((*twice.AsList())[1].IsWeak());
}

// The error of reading one value from the bytes, or "" when it reads.
std::string ReadError(const std::vector<std::uint8_t>& bytes) {
  try {
    ByteArray stream(bytes);
    stream.ReadObject();
    return {};
  } catch (const AmfxLimitException& error) {
    return std::string("limit: ") + error.what();
  } catch (const std::exception& error) {
    return error.what();
  }
}

TEST(AMFReaderTest, AChainOfReferencesNestsNoDeeperThanTheBoundAndIsFreedWithoutOverflow) {
  namespace h = amftest::hostile;
  const std::string tooDeep = "limit: AMF3 values nest deeper than 256 levels, references included";
  // Each read is three levels deep, the finished value as deep as the chain
  // (and the array around it): freeing 100,000 linked objects or 200,000
  // linked lists recursively would overflow the stack.
  EXPECT_EQ(ReadError(h::ObjectChain(100000)), tooDeep);
  EXPECT_EQ(ReadError(h::ListChain(200000)), tooDeep);
  // Up to the bound a chain decodes whole.
  EXPECT_EQ(ReadError(h::ObjectChain(255)), "");
  EXPECT_EQ(ReadError(h::ListChain(255)), "");
  EXPECT_EQ(ReadError(h::ObjectChain(256)), tooDeep);
  EXPECT_EQ(ReadError(h::ListChain(256)), tooDeep);
  // A value that failed half-way is in the table, but a later value of the
  // same stream cannot refer to it.
  auto stream = Stream("09 05 01 04 01 12  09 00");
  EXPECT_THROW(stream->ReadObject(), AmfxException);
  EXPECT_THROW(
      {
        try {
          stream->ReadObject();
        } catch (const AmfxException& error) {
          EXPECT_STREQ(error.what(), "an AMF3 reference names a value that could not be read");
          throw;
        }
      },
      AmfxException);
}

TEST(AMFReaderTest, ReferencesToOneTextCannotExpandAStreamPastItsBound) {
  namespace h = amftest::hostile;
  // 90 KB of body: 20,000 references to a 50,000-character text, 1 GB as text.
  const std::vector<std::uint8_t> bomb = h::TextBomb(20000, 50000);
  ASSERT_LT(bomb.size(), 100u * 1024);
  EXPECT_EQ(ReadError(bomb), "limit: AMF3 values expand to more than 67108864 bytes in one stream, texts counted at every reference");

  // Within the bound it decodes, and the bound is the stream's: a later
  // value that would take it past refers to the same text too often.
  std::vector<std::uint8_t> bytes = h::TextBomb(1000, 50000);
  bytes.push_back(0x09);
  h::U29(bytes, 700 << 1 | 1);
  bytes.push_back(0x01);
  for (int i = 0; i < 700; ++i) bytes.insert(bytes.end(), {0x06, 0x00});
  MemoryStream stream(bytes);
  AMFReader reader(stream);
  EXPECT_EQ(reader.ReadAMF3Data().AsList()->size(), 1000u);
  EXPECT_EQ(reader.ExpandedBytes(), 8u + 1000u * (8u + 50000u));
  EXPECT_THROW(reader.ReadAMF3Data(), AmfxLimitException);
  EXPECT_LE(reader.ExpandedBytes(), AMFReader::kMaxExpandedBytes);
}

TEST(AMFReaderTest, FixedWidthNumbersFollowTheByteOrder) {
  auto little = Stream("05 00 00 00 00 00 00 F0 3F");
  EXPECT_EQ(little->ReadObject().AsDouble(), 1.0);
  auto big = Stream("05 3F F0 00 00 00 00 00 00  0D 03 00 00 00 00 07");
  big->setEndian(static_cast<std::int32_t>(Endian::BigEndian));
  EXPECT_EQ(big->ReadObject().AsDouble(), 1.0);
  EXPECT_EQ(Describe(big->ReadObject()), "[7]");
}

}  // namespace
