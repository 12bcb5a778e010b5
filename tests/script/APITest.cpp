/*
 * Checks the script-facing facade's static state: the asset root and the paths built on it, debug
 * logging, the decipher hook, what scripts can read and write, the worker pool's limit and the
 * life of the Lua environment. A provider callback supplies the root, the asset path is derived
 * from it on first read and kept, and starting the environment uses the root for script lookup.
 * package.path and the provider are therefore set before StartEnv where a test depends on them.
 * Host code and scripts work on the same static values, so some tests put back what they changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/Eventually.h"
#include "support/ScriptFixture.h"
#include "core/Loom.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaTable.h"
#include "script/KX_API.h"
#include "script/KX_LuaDefine.h"

namespace {

using platform::Value;

class APITest : public scripttest::ScriptFixture {};

TEST_F(APITest, AssetRootFromThePersistentFolder) {
  struct Case {
    const char* folder;
    const char* root;
  };
  // A plain relative folder gains a slash at both ends, an absolute one only at the end, and the
  // jar address keeps its start.
  for (const Case& c : {Case{"data/x", "/data/x/"}, Case{"/data/x", "/data/x/"}, Case{"jar:file:/a", "jar:file:/a/"}}) {
    EXPECT_EQ(KX_LuaDefine::AssetRootOf(c.folder), c.root) << c.folder;
  }
  // The data folder's trailing "/" is not doubled.
  platform::Folders::SetDataPath(data() / "");
  EXPECT_EQ(API::AssetRoot(), dataText());
  API::assetRootProvider = API::AssetRootProvider([] { return std::string("/provided/"); });
  EXPECT_EQ(API::AssetRoot(), "/provided/");
}

TEST_F(APITest, AssetPathsAreKeptFromTheirFirstRead) {
  const std::string early = API::AssetPath().value_or("");
  EXPECT_EQ(early, dataText() + "asset/android/");
  API::assetRootProvider = API::AssetRootProvider([] { return std::string("/later/"); });
  // The first read fixed the path, so the new provider changes nothing here; only an explicit
  // write replaces it.
  EXPECT_EQ(API::AssetPath(), early);
  API::SetAssetPath("/written/");
  EXPECT_EQ(API::AssetPath(), "/written/");

  EXPECT_EQ(API::AssetStreamPath(), package().string() + "/asset/android/");
  API::_GetTargetPlatform = "ios";
  EXPECT_EQ(API::GetTargetPlatform(), "ios");
  // The stream path is kept in the same way: it was first read for android and does not follow the
  // switch to ios.
  EXPECT_EQ(API::AssetStreamPath(), package().string() + "/asset/android/");
  API::SetAssetStreamPath("/s/");
  EXPECT_EQ(API::AssetStreamPath(), "/s/");
}

// A provider that gives nothing gives no root: nothing is then looked up
// relative to the working folder.
TEST_F(APITest, AProviderThatGivesNothingGivesNoRoot) {
  // The working folder belongs to the whole process, so it is restored on scope exit, even when an
  // assertion leaves the test early.
  struct WorkingFolder {
    explicit WorkingFolder(const std::filesystem::path& to) : before(std::filesystem::current_path()) {
      std::filesystem::current_path(to);
    }
    ~WorkingFolder() { std::filesystem::current_path(before); }
    std::filesystem::path before;
  };
  const std::filesystem::path cwd = scratch.path() / "cwd";
  // Both folders hold a module of the same name that returns a different text, so the result of
  // require tells which one was searched.
  scripttest::WriteScript(cwd / "lua/probe.lua", "return 'working folder'");
  scripttest::WriteScript(package() / "lua/probe.lua", "return 'packaged'");
  std::shared_ptr<Lua> env = API::env();
  // Lua's usual path also looks in the working folder. "A" contains no "?" to fill in, so it
  // cannot find the probe there.
  env->Set("package.path", Value("A"));
  StartEnv();
  const WorkingFolder inside(cwd);

  // The parentheses around require keep only its first result, since newer Lua versions return a
  // second one and the list below expects exactly three values.
  const platform::LuaResult result = Run(R"(
    API.assetRootProvider = function() end
    return API.AssetRoot == nil, API.AssetPath == nil, (require 'probe')
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{Value(true), Value(true), Value("packaged")}));
  EXPECT_EQ(API::AssetRoot(), std::nullopt);
  EXPECT_FALSE(API::_assetPath) << "nothing is kept while there is no root";
  API::assetRootProvider = API::AssetRootProvider([] { return std::string("/later/"); });
  // Because the missing root was not remembered, the path can still be built once a provider gives
  // one.
  EXPECT_EQ(API::AssetPath(), "/later/asset/android/");

  // An environment started without a root appends no script folder.
  API::CleanLuaEnv();
  frames.step();
  API::assetRootProvider = API::AssetRootProvider([] { return std::optional<std::string>(); });
  API::env()->Set("package.path", Value("B"));
  StartEnv();
  EXPECT_EQ(API::env()->Get("package.path"), Value("B"));
}

TEST_F(APITest, LogFeedsTheOverlayOnlyInDebugMode) {
  API::Log(Value("quiet"));
  API::LogError(Value("quiet"));
  API::LogWarning(Value("quiet"));
  EXPECT_FALSE(log.Contains("quiet"));
  EXPECT_TRUE(DebugTools::log.empty());
  EXPECT_EQ(platform::GameObject::Find("DebugTools"), nullptr);

  API::usingDebug = true;
  API::Log(Value("one"));
  API::LogWarning(Value(2));
  API::LogError(Value("three"));
  // Each message is followed by "\n\r", and the number is written as its text. All three calls
  // append to the same overlay text in call order.
  EXPECT_EQ(DebugTools::log, "one\n\r2\n\rthree\n\r");
  EXPECT_NE(platform::GameObject::Find("DebugTools"), nullptr);
  for (const char* text : {"one", "2", "three"}) {
    bool atInfo = false;
    // Warnings and errors sent through the facade also arrive at Info level, so the level does not
    // tell them apart.
    for (const auto& line : log.lines()) atInfo |= line.text == text && line.level == platform::LogLevel::Info;
    EXPECT_TRUE(atInfo) << text;
  }
}

TEST_F(APITest, DecipherHookAndItsFailure) {
  const std::string plain = "return 'x'";
  platform::ByteVector bytes(plain.begin(), plain.end());
  platform::ByteVector expected = bytes;
  // Running the native cipher directly on a copy gives the reference, which shows that Encrypt is
  // the same in-place operation. Applying it again through EncryptAll restores the plain text.
  ASSERT_TRUE(platform::NativeCore::Rc4(expected));
  API::Encrypt(bytes);
  EXPECT_EQ(bytes, expected);
  API::EncryptAll(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);

  platform::NativeCore::SetLibraryPath(scratch.path() / "missing.so");
  EXPECT_THROW(KX_API::RC4(bytes), std::runtime_error);
  // The library path is shared state, so it is reset before anything else needs the native code.
  platform::NativeCore::SetLibraryPath({});
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain) << "a failed call leaves the bytes alone";
}

TEST_F(APITest, ScriptsSeeTheirMembersOnly) {
  StartEnv();
  EXPECT_EQ(API::Encrypt_Key.size(), 77u);
  // The defaults are copied into the table before the script assigns new values, so the table
  // shows the old state and the host checks after it show the new one.
  const platform::LuaResult result = Run(R"(
    local seen = {
      len = API.Encrypt_Len, key = API.Encrypt_Key, debug = API.usingDebug,
      encrypt = API.usingEncryptLua, ext = API.assetbundle_extension,
      platform = API.GetTargetPlatform, kxdll = KX_API.KXDLL,
    }
    API.Encrypt_Len = 128
    API.assetbundle_extension = ".bundle"
    API.assetRootProvider = function() return "/from/script/" end
    seen.root = API.AssetRoot
    seen.hidden = API._assetPath == nil and API._GetTargetPlatform == nil
    local plain = KX_API.RC4(API.Encrypt("abc"))
    seen.roundTrip = plain
    return seen
  )");
  const auto seen = result.first.AsObject<platform::LuaTable>();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->Get("len").AsInt(), 256);
  EXPECT_EQ(seen->Get("key").AsText(), API::kDefaultEncryptKey);
  EXPECT_FALSE(seen->Get("debug").AsBool(true));
  EXPECT_TRUE(seen->Get("encrypt").AsBool());
  EXPECT_EQ(seen->Get("ext").AsText(), ".ab");
  EXPECT_EQ(seen->Get("platform").AsText(), "android");
  EXPECT_EQ(seen->Get("kxdll").AsText(), "kx_core");
  EXPECT_EQ(seen->Get("root").AsText(), "/from/script/");
  EXPECT_TRUE(seen->Get("hidden").AsBool());
  EXPECT_EQ(seen->Get("roundTrip").AsText(), "abc");
  EXPECT_EQ(API::Encrypt_Len, 128);
  EXPECT_EQ(API::assetbundle_extension, ".bundle");
  EXPECT_EQ(API::AssetRoot(), "/from/script/");
  // Static values outlive the test, and others expect these defaults.
  API::Encrypt_Len = 256;
  API::assetbundle_extension = ".ab";
}

// Ends the test program if the scope is not left in time: a wait in the
// host that never ends shows as a failure rather than as a hung run.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          // Waiting with a condition ignores spurious wake-ups; false means the time ran out with
          // done_ still unset.
          if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) {
            std::fputs("Watchdog: the test did not finish in time\n", stderr);
            // _Exit skips destructors and exit handlers, which might themselves wait for the stuck
            // thread.
            std::_Exit(1);
          }
        }) {}
  // The flag is set under the mutex so that the thread cannot miss it between its check and its
  // wait. The lock has to be released before the join, because the thread needs it to wake up.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  // Declared last because members are built in this order: the thread uses the mutex, the
  // condition and the flag as soon as it starts.
  std::thread thread_;
};

TEST_F(APITest, AScriptThatSetsNoWorkersCannotHangTheHost) {
  StartEnv();
  {
    Watchdog watchdog(std::chrono::seconds(20));
    // Taken literally, a limit of 0 or -3 would never leave room for a worker, and RunAsync could
    // wait forever.
    Run(R"(
      Loom.maxThreads = 0
      Loom.RunAsync(function() end)
      Loom.RunAsync(function() end)
      Loom.maxThreads = -3
      Loom.RunAsync(function() end)
    )");
  }
  // The workers end on their own threads after Run returns, so the count is polled.
  support::Eventually([] { return Loom::numThreads.load() == 0; });
  EXPECT_EQ(Loom::numThreads.load(), 0);
  EXPECT_EQ(Loom::maxThreads, -3) << "the scripts' value stays; the pool reads it as one";
  Loom::maxThreads = 20;
}

TEST_F(APITest, EnvIsMadeOnFirstReadAndForgottenByCleanLuaEnv) {
  EXPECT_EQ(API::lua, nullptr);
  API::CleanLuaEnv();  // nothing to dispose
  const std::shared_ptr<Lua> env = API::env();
  EXPECT_EQ(API::lua, env);
  StartEnv();
  EXPECT_TRUE(Run("return API.env ~= nil").first.AsBool());
  API::CleanLuaEnv();
  // The local pointer still holds the old environment; the facade has only let go of its own.
  EXPECT_EQ(API::lua, nullptr);
}

}  // namespace
