#include "platform/host/AndroidHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/host/DeviceId.h"
#include "platform/host/HostMessages.h"
#include "platform/host/LinuxAndroidHost.h"
#include "platform/host/PackageInfo.h"
#include "platform/host/PushService.h"
#include "platform/host/ScriptedAndroidHost.h"
#include "platform/runtime/ValueJson.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Stands in for the bridge component: keeps every reply the host sends.
class ReplyInbox : public GameBehaviour {
  PLATFORM_CLASS("Tests.ReplyInbox")

 public:
  std::vector<std::string> replies;
  void Awake() override {
    HostMessages::AddReceiver(std::static_pointer_cast<Component>(shared_from_this()),
                              std::string(AndroidHost::kReplyMethod),
                              [this](const std::string& text) { replies.push_back(text); });
  }
};

class TempDir {
 public:
  TempDir()
      : path_(fs::temp_directory_path() /
              ("host-test-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  fs::path File(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return path_ / name;
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int next_ = 0;
  fs::path path_;
};

PackageInfo Package(std::string name, std::string versionName, int code) {
  PackageInfo info;
  info.packageName = std::move(name);
  info.versionName = std::move(versionName);
  info.versionCode = code;
  return info;
}

std::shared_ptr<ReplyInbox> MakeBridge() {
  return GameObject::Create(std::string(AndroidHost::kBridgeObject))->AddComponent<ReplyInbox>();
}

// A Linux host over a private device-id file and the given locale variables.
LinuxAndroidHost::Options HostOptions(const TempDir& dir, std::map<std::string, std::string> environment = {}) {
  LinuxAndroidHost::Options options;
  options.package = Package("test.package", "3.1.4", 27);
  options.productNameFile = dir.path() / "no-product-name";
  options.deviceIdFile = dir.path() / "config" / "device-id";
  options.environment = [environment = std::move(environment)](std::string_view name) -> std::optional<std::string> {
    auto it = environment.find(std::string(name));
    return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  return options;
}

TEST(LinuxAndroidHost, HelperAnswersGettersDigestAndDeviceId) {
  TempDir dir;
  LinuxAndroidHost host(HostOptions(dir));
  const std::string helper(AndroidHost::kHelperClass);
  EXPECT_EQ(host.CallHelperStatic(helper, "getPackageName", {}), "test.package");
  EXPECT_EQ(host.CallHelperStatic(helper, "getVersionName", {}), "3.1.4");
  EXPECT_EQ(host.CallHelperStatic(helper, "getVersionCode", {}), "27");
  EXPECT_EQ(host.CallHelperStatic(helper, "getNewId", {}), host.DeviceId());
  EXPECT_EQ(host.CallHelperStatic(helper, "encryptSHA", std::vector<std::string>{"abc"}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(host.CallHelperStatic(helper, "encryptSHA", std::vector<std::string>{""}),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(host.CallHelperStatic(helper, "vornoLoginEncode", std::vector<std::string>{"a=1"}), std::nullopt);
  EXPECT_EQ(host.CallHelperStatic("ClipboardTools", "getPackageName", {}), std::nullopt);
}

TEST(LinuxAndroidHost, TheDeviceIdIsMadeOnceAndKeptPrivately) {
  TempDir dir;
  const fs::path file = dir.path() / "config" / "device-id";
  std::string id;
  {
    LinuxAndroidHost first(HostOptions(dir));
    id = first.DeviceId();
  }
  EXPECT_TRUE(DeviceId::IsValid(id)) << id;
  EXPECT_EQ(LinuxAndroidHost(HostOptions(dir)).DeviceId(), id);  // the next run
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

  dir.File("config/device-id", "not an id\n");  // damaged: replaced by a fresh one
  const std::string fresh = LinuxAndroidHost(HostOptions(dir)).DeviceId();
  EXPECT_TRUE(DeviceId::IsValid(fresh));
  EXPECT_NE(fresh, id);
  EXPECT_EQ(LinuxAndroidHost(HostOptions(dir)).DeviceId(), fresh);

  // Where it cannot be kept, it still holds for the run.
  support::LogCapture log;
  dir.File("blocker", "a file where the folder should be");
  DeviceId unkept(dir.path() / "blocker" / "device-id");
  const std::string once = unkept.Get();
  EXPECT_TRUE(DeviceId::IsValid(once));
  EXPECT_EQ(unkept.Get(), once);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LinuxAndroidHost, DeviceLanguageComesFromTheLocaleVariables) {
  struct Case {
    std::map<std::string, std::string> environment;
    const char* code;
    const char* appleLang;
    const char* country;
  };
  const std::vector<Case> cases{
      {{}, "en_US", "en-US", "United States"},
      {{{"LANG", "C"}}, "en_US", "en-US", "United States"},
      {{{"LANG", "POSIX"}}, "en_US", "en-US", "United States"},
      {{{"LANG", "C.UTF-8"}}, "en_US", "en-US", "United States"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh_TW", "zh-Hant", "Taiwan"},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN", "zh-Hans", "China"},
      {{{"LANG", "de_DE@euro"}}, "de_DE", "de-DE", "Germany"},
      {{{"LANG", "pt_ZZ"}}, "pt_ZZ", "pt-ZZ", "ZZ"},
      {{{"LANG", "fr"}}, "fr", "fr", ""},
      {{{"LANG", "not a locale!"}}, "en_US", "en-US", "United States"},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "ja_JP", "ja-JP", "Japan"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "de_DE"}}, "fr_FR", "fr-FR", "France"},
      {{{"LC_MESSAGES", "C"}, {"LANG", "zh_CN.UTF-8"}}, "en_US", "en-US", "United States"},
  };
  support::FrameDriver driver;
  auto bridge = MakeBridge();
  TempDir dir;
  for (const Case& c : cases) {
    bridge->replies.clear();
    LinuxAndroidHost host(HostOptions(dir, c.environment));
    host.CallActivity(LinuxAndroidHost::kDeviceLanguageCommand, 5, "");
    driver.step();
    ASSERT_EQ(bridge->replies.size(), 1u);
    const auto reply = FromJson(bridge->replies[0]);
    const auto data = FromJson(reply->AsDict()->Get("data").AsText());
    ASSERT_TRUE(data && data->IsDict()) << bridge->replies[0];
    const auto fields = data->AsDict();
    const std::string label = c.environment.empty() ? "(unset)" : c.environment.rbegin()->second;
    EXPECT_EQ(fields->Get("langareacode").AsText(), c.code) << label;
    EXPECT_EQ(fields->Get("appleLang").AsText(), c.appleLang) << label;
    EXPECT_EQ(fields->Get("country").AsText(), c.country) << label;
  }
}

TEST(LinuxAndroidHost, WhatADesktopCannotDoIsNotedOnceWithoutItsPayload) {
  support::FrameDriver driver;
  support::LogCapture log;
  TempDir dir;
  LinuxAndroidHost host(HostOptions(dir));
  const std::vector<std::string> address{"http://help.example/mobile/help?uid=777&uname=secret-name"};
  const std::vector<std::string> text{"copied-secret"};
  for (int i = 0; i < 2; ++i) {
    host.CallActivityMethod("startFeedbackWebView", address);
    host.CallWithActivity(AndroidHost::kClipboardClass, "copyTextToClipboard", text);
    host.CallActivity(9, 10 + i, R"({"point":"secret-point"})");
  }
  EXPECT_EQ(log.Count("host: the activity method startFeedbackWebView is not available on this machine"), 1);
  EXPECT_EQ(log.Count("host: ClipboardTools.copyTextToClipboard is not available on this machine"), 1);
  EXPECT_EQ(log.Count("host: command 9 is not available on this machine"), 1);
  for (const char* secret : {"secret", "777", "help.example"}) EXPECT_FALSE(log.Contains(secret)) << secret;
}

TEST(LinuxAndroidHost, DeviceModelIsTheTrimmedProductNameOrLinux) {
  TempDir dir;
  EXPECT_EQ(LinuxAndroidHost::ReadDeviceModel(dir.File("named", "  ThinkPad X1 Carbon \n")), "ThinkPad X1 Carbon");
  EXPECT_EQ(LinuxAndroidHost::ReadDeviceModel(dir.File("blank", " \n\t")), "Linux");
  EXPECT_EQ(LinuxAndroidHost::ReadDeviceModel(dir.File("empty", "")), "Linux");
  EXPECT_EQ(LinuxAndroidHost::ReadDeviceModel(dir.path() / "missing"), "Linux");
  EXPECT_EQ(LinuxAndroidHost::ReadDeviceModel(dir.path()), "Linux");  // a folder is no product name
  EXPECT_EQ(LinuxAndroidHost(PackageInfo{}, dir.File("model", "iPad Pro\n")).DeviceModel(), "iPad Pro");
}

TEST(LinuxAndroidHost, ReachabilityFollowsTheDefaultRoute) {
  const std::string header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
  auto route = [](const char* iface, const char* destination, const char* flags, const char* metric,
                  const char* mask) {
    return std::string(iface) + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t" + metric + "\t" + mask +
           "\t0\t0\t0\n";
  };
  using R = AndroidHost::Reachability;
  const std::pair<std::string, R> cases[] = {
      {"", R::NotReachable},
      {header, R::NotReachable},
      {header + route("eth0", "0000A8C0", "0001", "0", "00FFFFFF"), R::NotReachable},  // no default route
      {header + route("eth0", "00000000", "0003", "100", "00000000"), R::ViaLocalAreaNetwork},
      {header + route("wlp2s0", "00000000", "0003", "600", "00000000"), R::ViaLocalAreaNetwork},
      {header + route("wwan0", "00000000", "0003", "700", "00000000"), R::ViaCarrierDataNetwork},
      {header + route("eth0", "00000000", "0002", "100", "00000000"), R::NotReachable},  // not up
      {header + route("wwan0", "00000000", "0003", "700", "00000000") + route("eth0", "00000000", "0003", "100", "00000000"),
       R::ViaLocalAreaNetwork},  // the lower metric wins
      {header + "eth0 garbage\n", R::NotReachable},
  };
  for (const auto& [routes, expected] : cases) {
    EXPECT_EQ(LinuxAndroidHost::ReachabilityFromRoutes(routes), expected) << routes;
  }
  TempDir dir;
  LinuxAndroidHost::Options options = HostOptions(dir);
  options.routeFile = dir.File("route", header + route("eth0", "00000000", "0003", "100", "00000000"));
  EXPECT_EQ(LinuxAndroidHost(options).InternetReachability(), R::ViaLocalAreaNetwork);
  options.routeFile = dir.path() / "missing";
  EXPECT_EQ(LinuxAndroidHost(options).InternetReachability(), R::NotReachable);
}

TEST(LinuxAndroidHost, OnlyWebAddressesReachTheOpenerAsOneArgument) {
  TempDir dir;
  const fs::path seen = dir.path() / "seen";
  const fs::path opener = dir.File("opener", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + seen.string() + ".part\" && mv \"" +
                                                 seen.string() + ".part\" \"" + seen.string() + "\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  LinuxAndroidHost::Options options = HostOptions(dir);
  options.urlOpener = opener.string();
  LinuxAndroidHost host(options);
  support::LogCapture log;
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-n", "https://a b", "", "ftp://x"}) {
    EXPECT_FALSE(host.OpenURL(refused)) << refused;
  }
  EXPECT_FALSE(fs::exists(seen));
  EXPECT_TRUE(log.Contains("only http and https addresses are opened"));
  EXPECT_FALSE(log.Contains("passwd"));

  const std::string url = "HTTPS://example.org/x?a=1&b=$(touch%20y);z";
  ASSERT_TRUE(host.OpenURL(url));
  // The opener is a separate process: wait for its file, not for a time.
  for (int i = 0; i < 500 && !fs::exists(seen); ++i) ::usleep(10'000);
  std::ifstream in(seen);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1|" + url);

  options.urlOpener = (dir.path() / "no-such-opener").string();
  EXPECT_FALSE(LinuxAndroidHost(options).OpenURL("http://example.org/"));
}

TEST(LinuxAndroidHost, StoragePermissionIsGrantedThroughTheReplyMessageNextFrame) {
  support::FrameDriver driver;
  auto bridge = MakeBridge();
  LinuxAndroidHost host(PackageInfo{}, "/nonexistent");

  host.CallActivity(LinuxAndroidHost::kStoragePermissionCommand, 7, "");
  EXPECT_TRUE(bridge->replies.empty());  // the Java side answers later, never inside the call
  driver.step();
  ASSERT_EQ(bridge->replies.size(), 1u);
  const auto reply = FromJson(bridge->replies[0]);
  ASSERT_TRUE(reply && reply->IsDict());
  EXPECT_EQ(reply->AsDict()->Get("cmdid").AsInt(), 7);
  EXPECT_TRUE(reply->AsDict()->Get("cmdid").IsNumber());
  EXPECT_EQ(reply->AsDict()->Get("data").AsText(), "granted");
}

TEST(LinuxAndroidHost, OtherCommandsAreDroppedWithoutLoggingTheirData) {
  support::FrameDriver driver;
  support::LogCapture log;
  auto bridge = MakeBridge();
  LinuxAndroidHost host(PackageInfo{}, "/nonexistent");

  host.CallActivity(1, 3, R"({"token":"s3cr3t-token"})");
  EXPECT_EQ(HostMessages::PendingCount(), 0u);
  driver.steps(2);
  EXPECT_TRUE(bridge->replies.empty());
  EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST(PackageInfo, EnvironmentOverridesEachPartAndKeepsTheRest) {
  static std::map<std::string, std::string> environment;
  auto lookup = [](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };

  environment = {};
  PackageInfo builtIn = PackageInfo::FromEnvironment(lookup);
  EXPECT_EQ(builtIn.packageName, "riz.ozuzozave.palvrenco");
  EXPECT_EQ(builtIn.versionName, "2.5.0");
  EXPECT_EQ(builtIn.versionCode, 1);

  environment = {{"PALVRENCO_PACKAGE_NAME", "org.example.client"},
                 {"PALVRENCO_VERSION_NAME", "3.0.1"},
                 {"PALVRENCO_VERSION_CODE", "42"}};
  PackageInfo overridden = PackageInfo::FromEnvironment(lookup);
  EXPECT_EQ(overridden.packageName, "org.example.client");
  EXPECT_EQ(overridden.versionName, "3.0.1");
  EXPECT_EQ(overridden.versionCode, 42);

  support::LogCapture log;
  for (const char* bad : {"12x", "-3", "99999999999", " 4"}) {
    environment = {{"PALVRENCO_VERSION_CODE", bad}, {"PALVRENCO_PACKAGE_NAME", ""}};
    PackageInfo kept = PackageInfo::FromEnvironment(lookup);
    EXPECT_EQ(kept.versionCode, 1) << bad;
    EXPECT_EQ(kept.packageName, "riz.ozuzozave.palvrenco") << bad;
  }
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST(AndroidHost, CurrentIsTheLinuxHostUntilAnotherIsInstalled) {
  auto scripted = std::make_shared<ScriptedAndroidHost>();
  scripted->SetDeviceModel("scripted model");
  AndroidHost::SetCurrent(scripted);
  EXPECT_EQ(&AndroidHost::Current(), scripted.get());
  AndroidHost::SetCurrent(nullptr);
  EXPECT_NE(dynamic_cast<LinuxAndroidHost*>(&AndroidHost::Current()), nullptr);
  EXPECT_FALSE(AndroidHost::Current().DeviceModel().empty());
}

TEST(ScriptedAndroidHost, RecordsCallsAndAnswersEachQueuedReplyOnce) {
  support::FrameDriver driver;
  auto bridge = MakeBridge();
  ScriptedAndroidHost host;
  host.ReplyTo(14, R"({"country":"DE"})");
  host.ReplyTo(14, "second");

  host.CallActivity(14, 1, "");
  host.CallActivity(9, 2, "stat");
  host.CallActivity(14, 3, "again");
  host.CallActivity(14, 4, "unanswered");
  driver.step();

  using Call = ScriptedAndroidHost::ActivityCall;
  EXPECT_EQ(host.activityCalls(),
            (std::vector<Call>{{14, 1, ""}, {9, 2, "stat"}, {14, 3, "again"}, {14, 4, "unanswered"}}));
  ASSERT_EQ(bridge->replies.size(), 2u);
  EXPECT_EQ(FromJson(bridge->replies[0])->AsDict()->Get("cmdid").AsInt(), 1);
  EXPECT_EQ(FromJson(bridge->replies[0])->AsDict()->Get("data").AsText(), R"({"country":"DE"})");
  EXPECT_EQ(FromJson(bridge->replies[1])->AsDict()->Get("cmdid").AsInt(), 3);
  EXPECT_EQ(FromJson(bridge->replies[1])->AsDict()->Get("data").AsText(), "second");
  EXPECT_EQ(host.PendingReplies(14), 0u);
}

TEST(ScriptedAndroidHost, ReplyModesAnswerNowLaterNeverOrTwice) {
  support::FrameDriver driver;
  auto bridge = MakeBridge();
  ScriptedAndroidHost host;
  using Mode = ScriptedAndroidHost::ReplyMode;
  host.ReplyTo(6, "held", Mode::Later);
  host.ReplyTo(7, "lost", Mode::Never);
  host.ReplyTo(8, "echo", Mode::Twice);
  host.ReplyTo(9, "now");

  for (int command : {6, 7, 8, 9}) host.CallActivity(command, command * 10, "");
  driver.step();
  auto ids = [&] {
    std::vector<int> out;
    for (const auto& reply : bridge->replies) out.push_back(static_cast<int>(FromJson(reply)->AsDict()->Get("cmdid").AsInt()));
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int>{80, 80, 90}));
  EXPECT_EQ(host.HeldReplies(), 1u);

  bridge->replies.clear();
  EXPECT_EQ(host.ReleaseHeld(), 1u);
  EXPECT_TRUE(bridge->replies.empty());  // released replies arrive with the next frame too
  driver.step();
  EXPECT_EQ(ids(), (std::vector<int>{60}));
  EXPECT_EQ(FromJson(bridge->replies[0])->AsDict()->Get("data").AsText(), "held");
  EXPECT_EQ(host.ReleaseHeld(), 0u);
  driver.steps(2);
  EXPECT_EQ(bridge->replies.size(), 1u);  // the "never" reply stays unsent
}

TEST(ScriptedAndroidHost, HelperAnswersWhatWasSetAndRecordsArguments) {
  ScriptedAndroidHost host;
  host.SetHelper(std::string(AndroidHost::kHelperClass), "getVersionName", "9.9.9");
  host.SetHelper(std::string(AndroidHost::kHelperClass), "getNewId", std::nullopt);
  const std::vector<std::string> args{"text"};

  EXPECT_EQ(host.CallHelperStatic(AndroidHost::kHelperClass, "getVersionName", {}), "9.9.9");
  EXPECT_EQ(host.CallHelperStatic(AndroidHost::kHelperClass, "getNewId", {}), std::nullopt);
  EXPECT_EQ(host.CallHelperStatic(AndroidHost::kHelperClass, "encryptSHA", args), std::nullopt);
  ASSERT_EQ(host.helperCalls().size(), 3u);
  EXPECT_EQ(host.helperCalls()[2],
            (ScriptedAndroidHost::HelperCall{std::string(AndroidHost::kHelperClass), "encryptSHA", args}));
}

TEST(PushService, DesktopServiceKeepsTheLastAliasAndTags) {
  auto push = std::make_shared<DesktopPushService>();
  PushService::SetCurrent(push);
  PushService::Current().SetAlias(1, "10086");
  PushService::Current().SetTags(2, {"en_US", "2_5_0", "GUEST"});
  PushService::Current().SetAlias(3, "10087");
  EXPECT_EQ(push->alias(), "10087");
  EXPECT_EQ(push->aliasSequence(), 3);
  EXPECT_EQ(push->tags(), (std::vector<std::string>{"en_US", "2_5_0", "GUEST"}));
  EXPECT_EQ(push->tagsSequence(), 2);
  PushService::SetCurrent(nullptr);
  EXPECT_NE(&PushService::Current(), push.get());
}

}  // namespace
}  // namespace platform
