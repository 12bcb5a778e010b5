#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/DebugTools.h"
#include "core/Messenger.h"
#include "platform/lua/LuaResult.h"
#include "platform/native/NativeCore.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "script/API.h"
#include "script/Lua.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/TestLayers.h"

namespace scripttest {

// Writes a script file, enciphered the way packages store them unless plain.
inline void WriteScript(const std::filesystem::path& file, std::string_view source, bool plain = false) {
  std::filesystem::create_directories(file.parent_path());
  platform::ByteVector bytes(source.begin(), source.end());
  if (!plain) {
    std::string error;
    ASSERT_TRUE(platform::NativeCore::Rc4(bytes, &error)) << error;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Drives Lua for the tests of every layer the scripts reach: the program's
// layers registered (TestLayers.h), a running engine, a private data folder
// ("data/") and packaged folder ("package/"), and the facade's switches at
// their start values; the environment is disposed and closed afterwards.
class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() {
    support::RegisterTestLayers(platform::ClassRegistry::Global());
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(package());
    platform::Folders::SetDataPath(data());
    platform::Folders::SetPackagePath(package());
    // Saved values (download counters, stamps) stay in the test's folder.
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(scratch.path() / "settings.json"));
    ResetFacade();
    // An earlier test's objects may have asked for an environment while they
    // were torn down; each test starts on a fresh one.
    API::CleanLuaEnv();
  }
  ~ScriptFixture() override {
    API::CleanLuaEnv();
    frames.step();
    ResetFacade();
    Messenger::Cleanup();
    platform::Folders::SetDataPath({});
    platform::Folders::SetPackagePath({});
    platform::Settings::SetCurrent(nullptr);
  }

  static void ResetFacade() {
    API::usingDebug = false;
    API::_assetPath.reset();
    API::_assetStreamPath.reset();
    API::assetRootProvider = nullptr;
    API::_GetTargetPlatform.reset();
    DebugTools::log.clear();
  }

  std::filesystem::path data() const { return scratch.path() / "data"; }
  std::filesystem::path package() const { return scratch.path() / "package"; }
  // Data folder text as the host builds paths from it (ends with "/").
  std::string dataText() const { return platform::Folders::DataPathText(); }

  // Starts the environment and steps frames until its start-up completes.
  std::shared_ptr<Lua> StartEnv() {
    std::shared_ptr<Lua> env = API::env();
    bool done = false;
    env->init([&done] { done = true; });
    for (int i = 0; i < 30 && !done; ++i) frames.step();
    EXPECT_TRUE(done) << "the environment never finished starting";
    return env;
  }

  // Runs a chunk in the current environment; fails the test on an error.
  platform::LuaResult Run(std::string_view code) {
    platform::LuaResult result = API::env()->state().DoString(code, "=test");
    EXPECT_TRUE(result.ok) << result.Describe();
    return result;
  }

  support::ScratchDir scratch{"script-test"};
  support::FrameDriver frames;
  support::LogCapture log;
};

}  // namespace scripttest
