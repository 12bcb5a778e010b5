#include "shell/WGTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/host/PackageInfo.h"
#include "platform/runtime/ClassRegistry.h"
#include "shell/ExternalInterface.h"
#include "shell/PlatformExtension.h"
#include "shell/ShellClasses.h"
#include "shell/VornoStat.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"

namespace {

const std::string kHelper(platform::AndroidHost::kHelperClass);

class WGToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { WGTools::m_bundleVersion.reset(); }
  void TearDown() override { WGTools::m_bundleVersion.reset(); }

  std::size_t Asked(const std::string& method) {
    const auto& calls = sandbox.host().helperCalls();
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.method == method; }));
  }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
};

using Reach = platform::AndroidHost::Reachability;

TEST_F(WGToolsTest, PackageAndVersionFallBackOnlyForEmptyOrMissingAnswers) {
  EXPECT_EQ(WGTools::GetVersion(), "2.5.0");  // no such method
  EXPECT_EQ(WGTools::GetPackageName(), platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(WGTools::GetNewId(), std::nullopt);

  sandbox.host().SetHelper(kHelper, "getVersionName", "");
  sandbox.host().SetHelper(kHelper, "getPackageName", "");
  sandbox.host().SetHelper(kHelper, "getNewId", "");
  EXPECT_EQ(WGTools::GetVersion(), "2.5.0");
  EXPECT_EQ(WGTools::GetPackageName(), platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(WGTools::GetNewId(), "");  // as it comes
  EXPECT_EQ(WGTools::GetCFBundleID(), "");  // no fallback

  sandbox.host().SetHelper(kHelper, "getVersionName", "3.0.7");
  sandbox.host().SetHelper(kHelper, "getPackageName", "org.example.app");
  sandbox.host().SetHelper(kHelper, "getNewId", "device-1");
  EXPECT_EQ(WGTools::GetVersion(), "3.0.7");
  EXPECT_EQ(WGTools::GetPackageName(), "org.example.app");
  EXPECT_EQ(WGTools::GetNewId(), "device-1");
  EXPECT_EQ(WGTools::GetAndroidInfo("getVersionName"), "3.0.7");
}

TEST_F(WGToolsTest, AFailingHostReachesTheCaller) {
  sandbox.host().FailHelper(kHelper, "getVersionName");
  EXPECT_THROW(WGTools::GetAndroidInfo("getVersionName"), std::runtime_error);
  EXPECT_THROW(WGTools::GetVersion(), std::runtime_error);
}

TEST_F(WGToolsTest, BundleIdAsksTheHostOnceAndKeepsWhatTheScriptsWrote) {
  sandbox.host().SetHelper(kHelper, "getPackageName", "org.example.app");
  EXPECT_EQ(WGTools::BundleID(), "org.example.app");
  sandbox.host().SetHelper(kHelper, "getPackageName", "changed");
  EXPECT_EQ(WGTools::BundleID(), "org.example.app");
  EXPECT_EQ(Asked("getPackageName"), 1u);
  EXPECT_EQ(WGTools::m_bundleVersion, "org.example.app");

  // Written the way a script writes it, through the class registry.
  RegisterShellClasses(platform::ClassRegistry::Global());
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* tools = registry.Find("WGTools");
  ASSERT_NE(tools, nullptr);
  const platform::PropertyInfo* cache = registry.FindProperty(*tools, "m_bundleVersion", true);
  ASSERT_NE(cache, nullptr);
  cache->set(platform::Value(), platform::Value("written.by.script"));
  EXPECT_EQ(WGTools::BundleID(), "written.by.script");
  EXPECT_EQ(Asked("getPackageName"), 1u);
}

TEST_F(WGToolsTest, DeviceFactsComeFromTheHost) {
  sandbox.host().SetDeviceModel("Pixel Test");
  sandbox.host().SetDeviceId("udid-7");
  EXPECT_EQ(WGTools::GetDeviceModel(), "Pixel Test");
  EXPECT_EQ(WGTools::GetDeviceID(), "udid-7");
  EXPECT_EQ(WGTools::GetDeviceLoginModel(), "android");
  for (const std::string& blank : {WGTools::GetDeviceName(), WGTools::GetAdvertiseID(), WGTools::GetMacAddress(),
                                   WGTools::GetNewID(), WGTools::GetToken()}) {
    EXPECT_EQ(blank, "");
  }
  const std::pair<Reach, std::pair<bool, bool>> cases[] = {
      {Reach::NotReachable, {false, false}},
      {Reach::ViaLocalAreaNetwork, {true, false}},
      {Reach::ViaCarrierDataNetwork, {false, true}},
  };
  for (const auto& [reach, expected] : cases) {
    sandbox.host().SetReachability(reach);
    EXPECT_EQ(WGTools::IsWiFI(), expected.first) << static_cast<int>(reach);
    EXPECT_EQ(WGTools::Is3G(), expected.second) << static_cast<int>(reach);
  }
}

TEST(WGToolsInt64Text, SignsDigitsAndRange) {
  const std::pair<const char*, bool> cases[] = {
      {"123456789", true},
      {"-42", true},
      {"+42", true},
      {"0", true},
      {"9223372036854775807", true},
      {"-9223372036854775808", true},
      {"9223372036854775808", false},  // one past the largest
      {"-9223372036854775809", false},
      {"", false},
      {"-", false},
      {"+-1", false},
      {" 12", false},  // white space anywhere makes it an address
      {"12 ", false},
      {"1 2", false},
      {"12\n", false},
      {"0x1F", false},
      {"1e5", false},
      {"\xef\xbc\x91", false},  // a full-width digit one
      {"https://example.org/app", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WGTools::IsInt64Text(text), expected) << text;
}

TEST_F(WGToolsTest, OpenUrlSendsStoreIdsToTheHostAndAddressesToTheOpener) {
  WGTools::OpenURL("-1234567890");
  WGTools::OpenURL("https://example.org/download");
  WGTools::OpenURL(" 42");
  const auto& calls = sandbox.host().activityCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, ExternalInterface::CMDID_SHOW_APP_PAGE);
  EXPECT_EQ(calls[0].data, "-1234567890");
  ASSERT_TRUE(ExternalInterface::cmdTable.contains(calls[0].callId));
  EXPECT_FALSE(ExternalInterface::cmdTable.at(calls[0].callId));  // no reply handler
  EXPECT_EQ(sandbox.host().openedUrls(), (std::vector<std::string>{"https://example.org/download", " 42"}));
}

TEST_F(WGToolsTest, FindChildByRootNameLooksOnlyAtDirectChildren) {
  const auto root = platform::GameObject::Create("Root");
  const auto box = platform::GameObject::Create("Box");
  const auto deep = platform::GameObject::Create("Deep");
  box->transform()->SetParent(root->transform());
  deep->transform()->SetParent(box->transform());
  EXPECT_EQ(WGTools::FindChild("Root", "Box"), box);
  EXPECT_EQ(WGTools::FindChild("Root", "Deep"), nullptr);
  EXPECT_EQ(WGTools::FindChild("Missing", "Box"), nullptr);
}

TEST_F(WGToolsTest, FindChildByRootObjectTriesThePathThenSearchesDepthFirst) {
  const auto root = platform::GameObject::Create("Root");
  auto make = [](const char* name, const std::shared_ptr<platform::GameObject>& parent) {
    auto object = platform::GameObject::Create(name);
    object->transform()->SetParent(parent->transform());
    return object;
  };
  const auto first = make("First", root);
  const auto leaf = make("Leaf", first);
  const auto second = make("Second", root);
  const auto target = make("Target", make("Inner", second));
  const auto firstTarget = make("Target", make("Hidden", first));
  EXPECT_EQ(WGTools::FindChild(root.get(), "First/Leaf"), leaf);  // a path
  EXPECT_EQ(WGTools::FindChild(root.get(), "Target"), firstTarget);  // depth-first: First's subtree first
  EXPECT_EQ(WGTools::FindChild(second.get(), "Target"), target);
  EXPECT_EQ(WGTools::FindChild(root.get(), "Nowhere"), nullptr);
  EXPECT_EQ(WGTools::FindChild(nullptr, "First"), nullptr);
}

TEST_F(WGToolsTest, StatisticsPointsGoOutAsCommandNine) {
  VornoStat::setPoint("PlayProgress", "CancelLogin", VornoStat::GAME_LOGIN);
  VornoStat::setPoint("x");
  VornoStat::setPoint("y", VornoStat::GAME_PAY);
  const auto& calls = sandbox.host().activityCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].command, ExternalInterface::CMDID_APP_AND_IOS_STAT);
  EXPECT_EQ(calls[0].data, R"({"point":"PlayProgress","value":"CancelLogin","cate":"登录游戏"})");
  EXPECT_EQ(calls[1].data, R"({"point":"x","value":1,"cate":"玩"})");
  EXPECT_EQ(calls[2].data, R"({"point":"y","value":1,"cate":"支付"})");
  EXPECT_TRUE(ExternalInterface::cmdTable.at(calls[0].callId));  // a handler that ignores the reply
}

TEST(PlatformExtension, LookupsByTypeAndByCode) {
  using P = PlatformExtension;
  EXPECT_EQ(P::ParsePlatformTypeFromName("pf_oppo"), P::PLATFORM_OPPO);
  EXPECT_EQ(P::NomalizePlatformId(P::ParsePlatformTypeFromName("pf_oppo")), 16);
  EXPECT_EQ(P::ParsePlatformTypeFromName("pf_nowhere"), P::PLATFORM_UNDEFINE);
  EXPECT_EQ(P::ParsePlatformTypeFromName("PF_OPPO"), P::PLATFORM_UNDEFINE);
  EXPECT_EQ(P::NormalizePlatform(P::PLATFORM_YIYH), "pf_yiyh");
  EXPECT_EQ(P::NomalizePlatformName(P::PLATFORM_ANDROID_MK), "谷歌应用商店");
}

class ButtonListener : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.ButtonListener")
};

// A button's listener is switched at once, or after its delay in real time,
// and not at all once it is gone.
TEST_F(WGToolsTest, ButtonStateChangesAtOnceOrAfterItsDelay) {
  auto button = platform::GameObject::Create("Button");
  auto listener = button->AddComponent<ButtonListener>();
  WGTools::changeButtState(nullptr, 0, false);  // no listener: nothing
  WGTools::changeButtState(listener.get(), 0, false);
  EXPECT_FALSE(listener->enabled());
  WGTools::changeButtState(listener.get(), 0.5f, true);
  driver.step(0.25);
  EXPECT_FALSE(listener->enabled());
  driver.step(0.3);
  EXPECT_TRUE(listener->enabled()) << "on after half a second";

  WGTools::changeButtState(listener.get(), 0.5f, false);
  platform::Object::Destroy(button);
  driver.steps(3, 0.3);
  EXPECT_FALSE(listener->IsAlive()) << "the delayed switch finds it gone and does nothing";
}

}  // namespace
