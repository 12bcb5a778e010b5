/*
 * Checks which Debuger calls reach the log. Log, LogWarning and LogError write when isOpenDebug is
 * set, while the lower-case log writes regardless. The flag is static, so TearDown switches it off
 * again for the next test, which expects to start silent.
 */
#include "core/Debuger.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"

namespace {

using platform::LogLevel;

class DebugerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetConsoleEnabled(false); }
  void TearDown() override {
    Debuger::isOpenDebug = false;
    platform::Log::SetConsoleEnabled(true);
  }
  support::LogCapture log;
};

TEST_F(DebugerTest, GatedLevelsAreSilentUntilSwitchedOn) {
  ASSERT_FALSE(Debuger::isOpenDebug);
  Debuger::Log("info");
  Debuger::LogWarning("warning");
  Debuger::LogError("error");
  Debuger::log("always");
  EXPECT_EQ(log.texts(), std::vector<std::string>{"always"});

  Debuger::isOpenDebug = true;
  Debuger::Log("info");
  Debuger::LogWarning(42);
  Debuger::LogError(platform::Value(1.5));
  const auto lines = log.lines();
  // One line from the ungated call above plus the three just written; the gated calls made earlier
  // were dropped, not held back.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].level, LogLevel::Info);
  EXPECT_EQ(lines[1].text, "info");
  EXPECT_EQ(lines[2].level, LogLevel::Warning);
  EXPECT_EQ(lines[2].text, "42");
  EXPECT_EQ(lines[3].level, LogLevel::Error);
  EXPECT_EQ(lines[3].text, "1.5");

  Debuger::isOpenDebug = false;
  Debuger::LogError("quiet again");
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(DebugerTest, ByteArraysWriteTypeThenLengthAndHexBytes) {
  Debuger::log(platform::Value::FromBytes({0x0A, 0xFF, 0x01}));
  Debuger::log(platform::ByteVector{});
  // The second text is the length directly followed by the bytes in hex, unpadded and each with a
  // space after it: 3, then "a ", "ff ", "1 ". An empty array gives just "0".
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"System.Byte[]", "3a ff 1 ", "System.Byte[]", "0"}));
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Info);
}

TEST_F(DebugerTest, WritesFromSeveralThreads) {
  Debuger::isOpenDebug = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Debuger::Log("x");
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads write 100 lines each, so a lost line shows as a count below 400.
  EXPECT_EQ(log.Count("x"), 400);
}

}  // namespace
