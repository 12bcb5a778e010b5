#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Configs.h"
#include "core/DependencyObject.h"
#include "core/Debuger.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "model/UserData.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/PushService.h"
#include "platform/host/ScriptedAndroidHost.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ValueJson.h"
#include "platform/storage/Settings.h"
#include "support/Files.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/TestLayers.h"

namespace modeltest {

// A server reply kept under tests/model/fixtures/.
inline std::string Fixture(std::string_view name) {
  std::string text = support::ReadFile(std::filesystem::path(PALVRENCO_MODEL_FIXTURES) / name);
  EXPECT_FALSE(text.empty()) << "no fixture " << name;
  return text;
}

inline platform::Value Decoded(std::string_view json) {
  auto value = platform::FromJson(json);
  EXPECT_TRUE(value.has_value()) << json;
  return value.value_or(platform::Value());
}

// Session state as at start: a new hall record, empty server and room lists,
// a cleared session.
inline void ResetSession() {
  Vorno::Game::HallInfo::New();
  RoomData::roomServices.clear();
  RoomData::chatServices.clear();
  RoomData::channelsInfo.clear();
  RoomData::channelsBaccInfo.clear();
  RoomData::currentChannelInfo = nullptr;
  RoomData::coinsList.clear();
  RoomData::roomlistsort.clear();
  RoomData::roomlistsort2.clear();
  UserData::clearLoginInfo();
  UserData::sessionKey.reset();
  UserData::newplayer = 0;
  UserData::new_user_login = 0;
  UserData::TableP_login_HT = platform::Value();
  UserData::payinfos.clear();
}

// A host function that keeps the text form of the first argument of each call.
class Recorder final : public platform::Callable {
 public:
  explicit Recorder(std::vector<std::string>& seen) : seen_(seen) {}
  std::string_view ClassName() const override { return "test.Recorder"; }
  platform::Value Invoke(std::span<const platform::Value> args) override {
    seen_.push_back(args.empty() ? std::string() : args[0].ToString());
    return {};
  }

 private:
  std::vector<std::string>& seen_;
};

// Every change a record announces, as (property, new value).
class Changes {
 public:
  explicit Changes(const std::shared_ptr<zu::framework::data::DependencyObject>& record) {
    record->addEventListener("test", callback_);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : seen_) out.push_back(name);
    return out;
  }
  const std::vector<std::pair<std::string, platform::Value>>& all() const { return seen_; }

 private:
  std::vector<std::pair<std::string, platform::Value>> seen_;
  zu::framework::data::EventCallback callback_{
      [this](const std::shared_ptr<zu::framework::data::DependencyPropertyChangeEvent>& event) {
        seen_.emplace_back(event->propertyName(), event->propertyNewValue());
      }};
};

// The program's layers registered (TestLayers.h), a running engine over a manual clock, fresh session
// state (a new hall record, empty server and room lists, a cleared session),
// private saved settings, a scripted host and push service, debug logging on
// and captured. The configuration the login reply changes is put back after.
class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture()
      : host(std::make_shared<platform::ScriptedAndroidHost>()),
        push(std::make_shared<platform::DesktopPushService>()),
        cdnServer_(Configs::CdnServer),
        httpServer_(Configs::HttpServerUrl),
        vornoUrl_(Configs::VornoUrl) {
    support::RegisterTestLayers(platform::ClassRegistry::Global());
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(scratch.path() / "settings.json"));
    platform::AndroidHost::SetCurrent(host);
    platform::PushService::SetCurrent(push);
    Debuger::isOpenDebug = true;
    ResetSession();
  }
  ~ModelFixture() override {
    ResetSession();
    Debuger::isOpenDebug = false;
    Configs::CdnServer = cdnServer_;
    Configs::HttpServerUrl = httpServer_;
    Configs::VornoUrl = vornoUrl_;
    platform::PushService::SetCurrent(nullptr);
    platform::AndroidHost::SetCurrent(nullptr);
    platform::Settings::SetCurrent(nullptr);
  }

  static void ResetSession() { modeltest::ResetSession(); }

  static std::shared_ptr<Vorno::Game::HallInfo> hall() { return Vorno::Game::HallInfo::instance(); }
  static std::shared_ptr<Vorno::Game::Player> player() { return hall()->player(); }
  // Room `index` of a hall list.
  static std::shared_ptr<Vorno::Game::RoomInfo> RoomOf(const platform::Value& list, std::size_t index) {
    return list.AsList()->at(index).AsObject<Vorno::Game::RoomInfo>();
  }

  support::ScratchDir scratch{"model-test"};
  support::FrameDriver frames;
  support::LogCapture log;
  std::shared_ptr<platform::ScriptedAndroidHost> host;
  std::shared_ptr<platform::DesktopPushService> push;

 private:
  std::string cdnServer_;
  std::string httpServer_;
  std::string vornoUrl_;
};

}  // namespace modeltest
