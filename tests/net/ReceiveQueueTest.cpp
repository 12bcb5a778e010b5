#include "net/ReceiveQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/FrameCutter.h"
#include "support/LogCapture.h"

namespace {

// Game frames: a little-endian length, then the body.
std::vector<std::uint8_t> Frames(std::size_t count, std::size_t body) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < count; ++i) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(body >> (8 * b)));
    bytes.insert(bytes.end(), body, 'x');
  }
  return bytes;
}

TEST(ReceiveQueueTest, EachItemCostsWhatItTakesAndBothBoundsBreakTheStream) {
  struct Case {
    const char* what;
    ReceiveQueue<FrameCutter>::Limits limits;
    std::size_t frames, body;  // what the stream brings
    bool breaks;
  };
  const std::size_t empty = FrameCutter::Cost({});
  EXPECT_GE(empty, 4 + sizeof(platform::ByteVector)) << "an empty frame is not free";
  const Case cases[] = {
      {"empty frames up to the count", {1 << 20, 100}, 100, 0, false},
      {"one empty frame past the count", {1 << 20, 100}, 101, 0, true},
      {"empty frames past the cost, below the count", {10 * empty, 100}, 11, 0, true},
      {"bodies up to the cost", {2 * (empty + 100), 100}, 2, 100, false},
      {"bodies past the cost", {2 * (empty + 100), 100}, 3, 100, true},
  };
  for (const Case& c : cases) {
    support::LogCapture log;
    ReceiveQueue<FrameCutter> queue(c.limits);
    const std::vector<std::uint8_t> bytes = Frames(c.frames, c.body);
    // Split anywhere: the frames are counted as they complete.
    queue.Receive(std::span(bytes).first(bytes.size() / 3));
    queue.Receive(std::span(bytes).subspan(bytes.size() / 3));
    EXPECT_EQ(queue.Broken(), c.breaks) << c.what;
    EXPECT_LE(queue.Cost(), c.limits.maxCost) << c.what;
    EXPECT_LE(queue.Size(), c.limits.maxItems) << c.what;
    EXPECT_EQ(queue.Received(), bytes.size()) << c.what;
    if (c.breaks) {
      EXPECT_EQ(queue.Size(), 0u) << c.what << ": nothing of a broken stream is delivered";
      EXPECT_EQ(queue.Cost(), 0u) << c.what;
      EXPECT_TRUE(log.Has("too many game frames waiting; dropping the connection")) << c.what;
      queue.Receive(Frames(1, 0));
      EXPECT_EQ(queue.Size(), 0u) << c.what << ": the rest of the stream means nothing";
      continue;
    }
    EXPECT_EQ(queue.Size(), c.frames) << c.what;
    EXPECT_EQ(queue.Cost(), c.frames * (empty + c.body)) << c.what;
    std::size_t left = 0;
    ASSERT_TRUE(queue.Pop(&left)) << c.what;
    EXPECT_EQ(left, c.frames - 1) << c.what;
    EXPECT_EQ(queue.Cost(), (c.frames - 1) * (empty + c.body)) << c.what;
  }
}

TEST(ReceiveQueueTest, QueuedByHandCountsTooAndANewStreamKeepsWhatWaits) {
  support::LogCapture log;
  ReceiveQueue<FrameCutter> queue({1 << 20, 2});
  const std::vector<std::uint8_t> begun = Frames(1, 3);
  queue.Receive(std::span(begun).first(5));  // a frame begun
  queue.Push(platform::ByteVector{1});
  queue.Push(platform::ByteVector{2});
  EXPECT_EQ(queue.Buffered(), 5u);
  queue.NewStream();  // a new connection: no partial bytes of the old one
  EXPECT_EQ(queue.Buffered(), 0u);
  EXPECT_EQ(queue.Size(), 2u);
  queue.Push(platform::ByteVector{3});
  EXPECT_TRUE(queue.Broken());
  EXPECT_EQ(queue.Size(), 0u);
  queue.NewStream();
  EXPECT_FALSE(queue.Broken());
  queue.Receive(Frames(1, 2));
  EXPECT_EQ(queue.Pop(), platform::ByteVector({'x', 'x'}));
  EXPECT_FALSE(queue.Pop());
}

}  // namespace
