#include <gtest/gtest.h>

#include "ArchiveFiles.h"
#include "platform/archive/Gzip.h"
#include "platform/archive/Zlib.h"

namespace platform {
namespace {

using namespace archive_test;

// Python's gzip and zlib modules in both directions, over a file of bytes.
constexpr const char* kPython = R"(
import sys, gzip, zlib
mode, source, target = sys.argv[1:4]
data = open(source, "rb").read()
out = {"gunzip": gzip.decompress, "gzip": gzip.compress, "inflate": zlib.decompress, "deflate": zlib.compress}[mode](data)
open(target, "wb").write(out)
)";

class DeflateTest : public ScratchTest {
 protected:
  std::string ThroughPython(const std::string& mode, const std::string& bytes) {
    support::WriteFile(dir_ / "in", bytes);
    const Command run = Python(kPython, {mode, (dir_ / "in").string(), (dir_ / "out").string()});
    EXPECT_EQ(run.code, 0) << run.err;
    return support::ReadFile(dir_ / "out");
  }
};

TEST_F(DeflateTest, GzipAndZlibAgreeWithPythonBothWays) {
  for (const std::string& payload : {std::string(), std::string("hello"), Mixed(1 << 20, 5)}) {
    SCOPED_TRACE(payload.size());
    EXPECT_EQ(ThroughPython("gunzip", Gzip::Compress(payload)), payload);
    EXPECT_EQ(ThroughPython("inflate", Zlib::Compress(payload)), payload);

    const CodecResult gunzipped = Gzip::Decompress(ThroughPython("gzip", payload));
    ASSERT_TRUE(gunzipped.ok) << gunzipped.error;
    EXPECT_EQ(gunzipped.data, payload);
    const CodecResult inflated = Zlib::Decompress(ThroughPython("deflate", payload));
    ASSERT_TRUE(inflated.ok) << inflated.error;
    EXPECT_EQ(inflated.data, payload);
  }
}

TEST_F(DeflateTest, GzipReadsEveryMemberAndZeroPadding) {
  const std::string two = ThroughPython("gzip", "first ") + ThroughPython("gzip", "second");
  EXPECT_EQ(Gzip::Decompress(two).data, "first second");
  EXPECT_EQ(Gzip::Decompress(Gzip::Compress("padded") + std::string(16, '\0')).data, "padded");
}

TEST_F(DeflateTest, BadStreamsAreErrorsWithoutData) {
  const std::string gz = Gzip::Compress(Mixed(100000, 1));
  const std::string zl = Zlib::Compress(Mixed(100000, 1));
  std::string badCrc = gz;
  badCrc[badCrc.size() - 6] ^= 0x40;  // the CRC-32 in the trailer
  std::string badAdler = zl;
  badAdler.back() ^= 0x01;
  std::string damaged = zl;
  for (std::size_t i = 200; i < 260; ++i) damaged[i] ^= 0x33;

  struct Case {
    const char* what;
    DeflateFormat format;
    std::string input;
  };
  const Case cases[] = {
      {"empty gzip", DeflateFormat::Gzip, ""},
      {"empty zlib", DeflateFormat::Zlib, ""},
      {"truncated gzip", DeflateFormat::Gzip, gz.substr(0, gz.size() / 2)},
      {"gzip without its trailer", DeflateFormat::Gzip, gz.substr(0, gz.size() - 4)},
      {"truncated zlib", DeflateFormat::Zlib, zl.substr(0, zl.size() - 1)},
      {"gzip with a bad CRC", DeflateFormat::Gzip, badCrc},
      {"zlib with a bad Adler-32", DeflateFormat::Zlib, badAdler},
      {"damaged zlib data", DeflateFormat::Zlib, damaged},
      {"gzip read as zlib", DeflateFormat::Zlib, gz},
      {"zlib read as gzip", DeflateFormat::Gzip, zl},
      {"gzip with trailing garbage", DeflateFormat::Gzip, gz + "junk"},
      {"zlib with trailing bytes", DeflateFormat::Zlib, zl + std::string(1, '\0')},
      {"noise", DeflateFormat::Gzip, Mixed(4096, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CodecResult result = InflateBytes(c.input, c.format);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.data.empty());
  }
}

TEST_F(DeflateTest, InflatedSizeIsBounded) {
  const std::string zeros(10 << 20, '\0');
  for (DeflateFormat format : {DeflateFormat::Gzip, DeflateFormat::Zlib}) {
    const std::string packed = DeflateBytes(zeros, format);
    ASSERT_LT(packed.size(), 20000u);  // the kind of stream the cap is for
    const CodecResult capped = InflateBytes(packed, format, 1 << 20);
    EXPECT_FALSE(capped.ok);
    EXPECT_NE(capped.error.find("more than 1048576 bytes"), std::string::npos) << capped.error;
    EXPECT_TRUE(capped.data.empty());
    EXPECT_TRUE(InflateBytes(packed, format, zeros.size()).ok);  // exactly the cap is fine
  }
}

}  // namespace
}  // namespace platform
