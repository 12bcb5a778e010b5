/*
 * Exercises NativeCore, which loads a shared library and calls its cipher and signing functions,
 * against known vectors and against libraries that cannot serve. The key and library path are
 * process-wide settings, so the fixture resets them around each test. Failures must come back as
 * false or no value with an error text, and a later switch to a working library must succeed.
 */
#include "platform/native/NativeCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"

namespace {

using platform::ByteVector;
using platform::NativeCore;

ByteVector Bytes(std::string_view text) { return ByteVector(text.begin(), text.end()); }

std::string Hex(const ByteVector& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (auto b : bytes) {
    // The high half of the byte goes first, so 0xBB 0xF3 reads "bbf3", the order the expected
    // strings use.
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 15]);
  }
  return text;
}

class NativeCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv(NativeCore::kKeyVariable);
    NativeCore::SetKey("");
    NativeCore::SetLibraryPath({});
  }
  // Resets again afterwards, so a key, path or environment variable set by the last test does not
  // leak into other tests of the process.
  void TearDown() override { SetUp(); }
};

TEST_F(NativeCoreTest, FindsTheBuiltLibraryByDefault) {
  EXPECT_EQ(NativeCore::LibraryPath(), std::filesystem::path(KX_CORE_BUILT_PATH));
  EXPECT_EQ(NativeCore::Key(), NativeCore::DefaultKey());
}

TEST_F(NativeCoreTest, Rc4MatchesKnownVectorsAndRoundTrips) {
  NativeCore::SetKey("Key");
  ByteVector bytes = Bytes("Plaintext");
  std::string error;
  ASSERT_TRUE(NativeCore::Rc4(bytes, &error)) << error;
  EXPECT_EQ(Hex(bytes), "bbf316e8d940af0ad3");
  // RC4 XORs the data with a stream derived from the key, so the same call also decrypts. That
  // works only if each call starts the stream afresh.
  ASSERT_TRUE(NativeCore::Rc4(bytes));
  EXPECT_EQ(bytes, Bytes("Plaintext"));

  ByteVector empty;
  EXPECT_TRUE(NativeCore::Rc4(empty));

  // With the default key: a script survives a round trip and is changed in between.
  NativeCore::SetKey("");
  const ByteVector script = Bytes("local game = {} return game");
  ByteVector ciphered = script;
  ASSERT_TRUE(NativeCore::Rc4(ciphered));
  EXPECT_NE(ciphered, script);
  ASSERT_TRUE(NativeCore::Rc4(ciphered));
  EXPECT_EQ(ciphered, script);
}

TEST_F(NativeCoreTest, KeyComesFromTheSettingThenTheEnvironmentThenTheDefault) {
  // The variable is set while the process runs, so Key() must not depend on a value read earlier.
  setenv(NativeCore::kKeyVariable, "Wiki", 1);
  EXPECT_EQ(NativeCore::Key(), "Wiki");
  ByteVector bytes = Bytes("pedia");
  ASSERT_TRUE(NativeCore::Rc4(bytes));
  EXPECT_EQ(Hex(bytes), "1021bf0420");

  NativeCore::SetKey("Secret");  // an explicit key wins, and reaches the loaded library
  EXPECT_EQ(NativeCore::Key(), "Secret");
  bytes = Bytes("Attack at dawn");
  ASSERT_TRUE(NativeCore::Rc4(bytes));
  EXPECT_EQ(Hex(bytes), "45a01f645fc35b383552544b9bf5");

  NativeCore::SetKey("");
  unsetenv(NativeCore::kKeyVariable);
  EXPECT_EQ(NativeCore::Key(), NativeCore::DefaultKey());
}

TEST_F(NativeCoreTest, SignIsADeterministicHmacOfTheUrl) {
  NativeCore::SetKey("key");
  std::string error;
  const auto signature = NativeCore::Sign("The quick brown fox jumps over the lazy dog", &error);
  ASSERT_TRUE(signature.has_value()) << error;
  // This is the well-known HMAC-SHA256 of the sentence under the key "key", as 64 lower-case hex
  // digits.
  EXPECT_EQ(*signature, "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  EXPECT_EQ(NativeCore::Sign("The quick brown fox jumps over the lazy dog"), signature);
  NativeCore::SetKey("other");
  EXPECT_NE(NativeCore::Sign("The quick brown fox jumps over the lazy dog"), signature);
  // A NUL inside the text is refused, rather than signing just the part before it.
  EXPECT_FALSE(NativeCore::Sign(std::string_view("a\0b", 3), &error).has_value());
}

TEST_F(NativeCoreTest, MissingLibraryIsAnErrorNotACrash) {
  support::LogCapture log;
  // A recognisable key, so that the last check of this test can prove it never reached the log.
  NativeCore::SetKey("hidden-key-123");
  NativeCore::SetLibraryPath("/nonexistent/libkx_core.so");
  ByteVector bytes = Bytes("abc");
  std::string error;
  EXPECT_FALSE(NativeCore::Rc4(bytes, &error));
  EXPECT_NE(error.find("/nonexistent/libkx_core.so"), std::string::npos);
  // The cipher works in place, so a failed call must leave the caller's bytes as they were.
  EXPECT_EQ(bytes, Bytes("abc"));
  // Cleared so that the check after Sign cannot pass on the message left by Rc4.
  error.clear();
  EXPECT_FALSE(NativeCore::Sign("u", &error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(log.Contains("cannot load kx_core"));

  // A file that is not a library at all.
  const auto junk = std::filesystem::temp_directory_path() / "palvrenco-not-a-library.so";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load is tried.
  std::ofstream(junk) << "not an ELF file";
  NativeCore::SetLibraryPath(junk);
  EXPECT_FALSE(NativeCore::Rc4(bytes, &error));
  std::filesystem::remove(junk);

  EXPECT_FALSE(log.Contains("hidden-key-123"));
}

TEST_F(NativeCoreTest, MissingExportsAreErrorsNotCrashes) {
  support::LogCapture log;
  // Here the error must name the function that was looked up, not the library's path as in the
  // test above.
  NativeCore::SetLibraryPath(KX_CORE_STUB_PATH);
  ByteVector bytes = Bytes("abc");
  std::string error;
  EXPECT_FALSE(NativeCore::Rc4(bytes, &error));
  EXPECT_NE(error.find("\"rc4\""), std::string::npos);
  EXPECT_EQ(bytes, Bytes("abc"));
  EXPECT_FALSE(NativeCore::Sign("u", &error).has_value());
  EXPECT_NE(error.find("\"sign\""), std::string::npos);
  EXPECT_TRUE(log.Contains("has no export"));

  // Back to the real library: it loads again.
  NativeCore::SetLibraryPath({});
  EXPECT_TRUE(NativeCore::Rc4(bytes));
}

TEST_F(NativeCoreTest, CallsFromSeveralThreads) {
  NativeCore::SetKey("k");
  const auto expected = NativeCore::Sign("url");
  ASSERT_TRUE(expected.has_value());
  std::vector<std::thread> threads;
  // Sized before the threads start and with one slot for each, so the counters need no lock; they
  // are read only after every join.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop changes it while threads run; the other captures outlive the
    // threads thanks to the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (NativeCore::Sign("url") != expected) ++mismatches[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
