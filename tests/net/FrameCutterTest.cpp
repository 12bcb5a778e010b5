#include "net/FrameCutter.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/GameServer.h"

namespace {

using platform::ByteVector;

ByteVector Bytes(std::string_view text) { return ByteVector(text.begin(), text.end()); }
std::string Text(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::string> Texts(const std::deque<ByteVector>& frames) {
  std::vector<std::string> texts;
  for (const auto& frame : frames) texts.push_back(Text(frame));
  return texts;
}

TEST(FrameCutterTest, CutsWholeFramesHoweverTheStreamIsSplit) {
  const std::string stream = support::GameServer::Frame("_pong") + support::GameServer::Frame("000001002body") +
                             support::GameServer::Frame("") + support::GameServer::Frame(std::string(3000, 'z'));
  const std::vector<std::string> expected{"_pong", "000001002body", "", std::string(3000, 'z')};
  // Every chunk size from one byte to the whole stream at once.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}, std::size_t{1024},
                            stream.size()}) {
    FrameCutter cutter;
    std::deque<ByteVector> frames;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      const FrameCutter::Result result = cutter.Append(Bytes(std::string_view(stream).substr(at, chunk)), frames);
      ASSERT_FALSE(result.broken);
      // An empty chunk, with no storage behind it, wherever the cut fell (half
      // a head buffered included), changes nothing.
      const std::size_t before = cutter.buffered();
      ASSERT_FALSE(cutter.Append(std::span<const std::uint8_t>(), frames).broken);
      ASSERT_EQ(cutter.buffered(), before);
    }
    EXPECT_EQ(Texts(frames), expected) << "chunks of " << chunk;
    EXPECT_EQ(cutter.buffered(), 0u);
  }
}

TEST(FrameCutterTest, AFrameWaitsForItsLastByteAndTheRestStaysBuffered) {
  FrameCutter cutter;
  std::deque<ByteVector> frames;
  const std::string frame = support::GameServer::Frame("000000007hello");
  cutter.Append(Bytes(frame.substr(0, 4)), frames);  // the length alone
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(cutter.buffered(), 4u);
  cutter.Append(Bytes(frame.substr(4, frame.size() - 5)), frames);
  EXPECT_TRUE(frames.empty());
  // The last byte completes it; the next frame's first two bytes wait.
  cutter.Append(Bytes(frame.substr(frame.size() - 1) + support::GameServer::Frame("x").substr(0, 2)), frames);
  EXPECT_EQ(Texts(frames), std::vector<std::string>{"000000007hello"});
  EXPECT_EQ(cutter.buffered(), 2u);
}

TEST(FrameCutterTest, ALengthBelowZeroOrAboveTheCapBreaksTheStreamUntilCleared) {
  struct Case {
    const char* name;
    std::string head;
    std::int64_t length;
  };
  const std::string cap = support::GameServer::Frame(std::string()).replace(0, 4, std::string("\x01\x00\x00\x01", 4));
  const std::vector<Case> cases{
      {"-1", std::string("\xFF\xFF\xFF\xFF", 4), -1},
      {"most negative", std::string("\x00\x00\x00\x80", 4), INT32_MIN},
      {"cap + 1", cap, FrameCutter::kMaxFrameBytes + 1},
  };
  for (const Case& c : cases) {
    FrameCutter cutter;
    std::deque<ByteVector> frames;
    // A good frame before the bad length is still cut.
    const FrameCutter::Result result = cutter.Append(Bytes(support::GameServer::Frame("0000000010") + c.head), frames);
    EXPECT_TRUE(result.broken) << c.name;
    EXPECT_EQ(result.badLength, c.length) << c.name;
    EXPECT_EQ(Texts(frames), std::vector<std::string>{"0000000010"}) << c.name;
    EXPECT_TRUE(cutter.Append(Bytes(support::GameServer::Frame("later")), frames).broken) << c.name;
    EXPECT_EQ(frames.size(), 1u) << c.name;
    cutter.Clear();
    EXPECT_FALSE(cutter.Append(Bytes(support::GameServer::Frame("later")), frames).broken) << c.name;
    EXPECT_EQ(frames.size(), 2u) << c.name;

    // A bad length split over reads is found once its last byte comes.
    FrameCutter split;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(split.Append(Bytes(c.head.substr(i, 1)), frames).broken);
    EXPECT_TRUE(split.Append(Bytes(c.head.substr(3, 1)), frames).broken) << c.name;
  }

  // The cap itself is a length like any other.
  FrameCutter cutter;
  std::deque<ByteVector> frames;
  const std::string atCap = std::string("\x00\x00\x00\x01", 4);
  EXPECT_FALSE(cutter.Append(Bytes(atCap), frames).broken);
  EXPECT_EQ(cutter.buffered(), 4u);
}

}  // namespace
