#include "shell/ExternalInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Debuger.h"
#include "platform/host/HostMessages.h"
#include "platform/host/PushService.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::HostMessages;

class ExternalInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExternalInterface::cmdTable.clear();
    ExternalInterface::mInstance.reset();
    Debuger::isOpenDebug = false;
  }
  void TearDown() override {
    ExternalInterface::cmdTable.clear();
    ExternalInterface::mInstance.reset();
    Debuger::isOpenDebug = false;
  }
  // A handler that keeps every reply it gets.
  ExternalInterfaceCallback Keep(std::vector<std::string>& into) {
    return ExternalInterfaceCallback([&into](const std::string& data) { into.push_back(data); });
  }
  void Answer(const std::string& json) {
    HostMessages::Send(std::string(ExternalInterface::kAgentName), "androidCallBack", json);
    driver.step();
  }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  support::LogCapture log;
};

TEST_F(ExternalInterfaceTest, CommandsTakeRunningIdsAndReachTheHost) {
  const int first = ExternalInterface::idcount + 1;
  ExternalInterface::callExtern(9, R"({"point":"p"})");
  ExternalInterface::callExtern(200, nullptr, "12345");
  std::vector<std::string> replies;
  ExternalInterface::callExtern(14, Keep(replies));

  using Call = platform::ScriptedAndroidHost::ActivityCall;
  EXPECT_EQ(sandbox.host().activityCalls(),
            (std::vector<Call>{{9, first, R"({"point":"p"})"}, {200, first + 1, "12345"}, {14, first + 2, ""}}));
  EXPECT_EQ(ExternalInterface::idcount, first + 2);
  EXPECT_EQ(ExternalInterface::cmdTable.size(), 3u);  // also the calls without a handler
}

TEST_F(ExternalInterfaceTest, AFreshProcessHandsOutIdsFromOneAndARepeatedReplyDoesNothing) {
  ExternalInterface::idcount = 0;  // as at the start of a process
  using Mode = platform::ScriptedAndroidHost::ReplyMode;
  sandbox.host().ReplyTo(14, "x", Mode::Twice);
  std::vector<std::string> first, second;
  ExternalInterface::callExtern(14, Keep(first));
  ExternalInterface::callExtern(14, Keep(second));
  ASSERT_EQ(sandbox.host().activityCalls().size(), 2u);
  EXPECT_EQ(sandbox.host().activityCalls()[0].callId, 1);
  EXPECT_EQ(sandbox.host().activityCalls()[1].callId, 2);

  driver.step();  // both copies of the answer to call 1 arrive
  EXPECT_EQ(first, (std::vector<std::string>{"x"}));
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(ExternalInterface::cmdTable.contains(1));
  EXPECT_TRUE(ExternalInterface::cmdTable.contains(2));
}

TEST_F(ExternalInterfaceTest, HeldAndUnansweredCallsKeepTheirEntries) {
  using Mode = platform::ScriptedAndroidHost::ReplyMode;
  sandbox.host().ReplyTo(6, "products", Mode::Later);
  sandbox.host().ReplyTo(8, "checked", Mode::Never);
  std::vector<std::string> products, checked;
  ExternalInterface::callExtern(6, Keep(products));
  const int held = ExternalInterface::idcount;
  ExternalInterface::callExtern(8, Keep(checked));
  const int never = ExternalInterface::idcount;
  ExternalInterface::callExtern(200, "123");  // no handler, answered later
  const int noHandler = ExternalInterface::idcount;
  sandbox.host().ReplyTo(200, "ignored", Mode::Now);

  driver.steps(3);
  EXPECT_TRUE(products.empty());
  EXPECT_TRUE(ExternalInterface::cmdTable.contains(held));
  EXPECT_EQ(sandbox.host().ReleaseHeld(), 1u);
  driver.step();
  EXPECT_EQ(products, (std::vector<std::string>{"products"}));
  EXPECT_FALSE(ExternalInterface::cmdTable.contains(held));

  Answer(R"({"cmdid":)" + std::to_string(noHandler) + R"(,"data":"x"})");
  EXPECT_FALSE(ExternalInterface::cmdTable.contains(noHandler));
  EXPECT_TRUE(checked.empty());
  EXPECT_TRUE(ExternalInterface::cmdTable.contains(never));  // for the life of the process
}

TEST_F(ExternalInterfaceTest, OnlyTheTextStatusZeroIsACompletedPayment) {
  struct Case {
    const char* json;
    bool completed;
  };
  for (const Case& c : {Case{R"({"status":"0"})", true}, Case{R"({"status":0})", false},
                        Case{R"({"status":"1"})", false}, Case{R"({"status":"00"})", false},
                        Case{R"({})", false}, Case{R"(["0"])", false}, Case{"not json", false}}) {
    EXPECT_EQ(ExternalInterface::IsPaymentCompleted(c.json), c.completed) << c.json;
  }
  // The agent takes the notice as a host message.
  ExternalInterface::checkAgent();
  HostMessages::Send(std::string(ExternalInterface::kAgentName), "PayNotificationCallBack", R"({"status":"0"})");
  driver.step();
  EXPECT_FALSE(log.Contains("no receiver"));
}

TEST_F(ExternalInterfaceTest, IdentityDigestAndClipboardGoThroughTheHost) {
  const std::string helper(platform::AndroidHost::kHelperClass);
  sandbox.host().SetDeviceId("device-42");
  sandbox.host().SetHelper(helper, "getPackageName", "org.example.app");
  sandbox.host().SetHelper(helper, "encryptSHA", "digest");
  EXPECT_EQ(ExternalInterface::VornoUDID(), "device-42");
  EXPECT_EQ(ExternalInterface::getIMEI(), "org.example.app");
  EXPECT_EQ(ExternalInterface::encryptSHA("content"), "digest");
  EXPECT_EQ(sandbox.host().helperCalls().back(),
            (platform::ScriptedAndroidHost::HelperCall{helper, "encryptSHA", {"content"}}));

  ExternalInterface::CopyToClipboard("copied");
  sandbox.host().SetHasActivity(false);
  ExternalInterface::CopyToClipboard("no activity");
  using Call = platform::ScriptedAndroidHost::HelperCall;
  EXPECT_EQ(sandbox.host().activityObjectCalls(),
            (std::vector<Call>{{"ClipboardTools", "copyTextToClipboard", {"copied"}}}));
}

TEST_F(ExternalInterfaceTest, TheBridgeObjectIsMadeOnceAndKeptAcrossSceneLoads) {
  driver.engine().RegisterScene("Hall", [] {});
  ExternalInterface::callExtern(1, "");
  auto agent = platform::GameObject::Find(std::string(ExternalInterface::kAgentName));
  ASSERT_NE(agent, nullptr);
  EXPECT_NE(agent->GetComponent<ExternalInterface>(), nullptr);
  driver.engine().LoadScene("Hall");
  driver.step();
  ExternalInterface::callExtern(1, "");
  EXPECT_EQ(platform::GameObject::Find(std::string(ExternalInterface::kAgentName)), agent);
  EXPECT_EQ(agent->GetComponents<ExternalInterface>().size(), 1u);
}

TEST_F(ExternalInterfaceTest, AReplyRunsItsHandlerOnceOnTheNextFrame) {
  std::vector<std::string> replies;
  sandbox.host().ReplyTo(14, R"({"langareacode":"de","country":"DE"})");
  ExternalInterface::callExtern(14, Keep(replies));
  const int id = ExternalInterface::idcount;
  EXPECT_TRUE(replies.empty());

  driver.step();
  EXPECT_EQ(replies, (std::vector<std::string>{R"({"langareacode":"de","country":"DE"})"}));
  EXPECT_FALSE(ExternalInterface::cmdTable.contains(id));

  Answer(R"({"cmdid":)" + std::to_string(id) + R"(,"data":"again"})");
  EXPECT_EQ(replies.size(), 1u);  // a second answer to the same call does nothing
}

TEST_F(ExternalInterfaceTest, RepliesPickTheirCallByIdAndReadTheDataAsText) {
  std::vector<std::string> first, second;
  ExternalInterface::callExtern(3, Keep(first), "");
  const int a = ExternalInterface::idcount;
  ExternalInterface::callExtern(4, Keep(second), "");
  const int b = ExternalInterface::idcount;

  Answer(R"({"cmdid":)" + std::to_string(b) + R"(.9,"data":12.5})");  // id truncated, number as text
  Answer(R"({"cmdid":)" + std::to_string(a) + "}");                 // no data: empty text
  EXPECT_EQ(first, (std::vector<std::string>{""}));
  EXPECT_EQ(second, (std::vector<std::string>{"12.5"}));
}

TEST_F(ExternalInterfaceTest, AReplyToACallWithoutHandlerOnlyForgetsTheCall) {
  ExternalInterface::callExtern(200, "123");
  const int id = ExternalInterface::idcount;
  Answer(R"({"cmdid":)" + std::to_string(id) + R"(,"data":"x"})");
  EXPECT_FALSE(ExternalInterface::cmdTable.contains(id));
}

TEST_F(ExternalInterfaceTest, MalformedRepliesAreDropped) {
  std::vector<std::string> replies;
  ExternalInterface::callExtern(5, Keep(replies), "");
  const std::string id = std::to_string(ExternalInterface::idcount);
  for (const std::string& bad :
       {std::string("not json"), "[" + id + "]", R"({"cmdid":")" + id + R"(","data":"x"})",
        std::string(R"({"data":"x"})"), std::string(R"({"cmdid":1e300,"data":"x"})"),
        std::string(R"({"cmdid":-1e300,"data":"x"})"), std::string(R"({"cmdid":null})")}) {
    Answer(bad);
  }
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(ExternalInterface::cmdTable.size(), 1u);
}

TEST_F(ExternalInterfaceTest, TheCommandLogShowsItsDataOnlyWhileDebugLoggingIsOn) {
  const std::string secret = R"({"password":"hunter2"})";
  ExternalInterface::callExtern(7, secret);
  const std::string id = std::to_string(ExternalInterface::idcount);
  EXPECT_TRUE(log.Has("CallExterncmd=7  cmdid=" + id + "  data=<" + std::to_string(secret.size()) + " bytes>"));
  EXPECT_FALSE(log.Contains("hunter2"));

  Debuger::isOpenDebug = true;
  ExternalInterface::callExtern(7, "visible");
  EXPECT_TRUE(log.Has("CallExterncmd=7  cmdid=" + std::to_string(ExternalInterface::idcount) + "  data=visible"));
}

TEST_F(ExternalInterfaceTest, ReplyDataIsNotLoggedWhileDebugLoggingIsOff) {
  sandbox.host().ReplyTo(1, "access-token-xyz");
  std::vector<std::string> replies;
  ExternalInterface::callExtern(1, Keep(replies), "");
  driver.step();
  EXPECT_EQ(replies, (std::vector<std::string>{"access-token-xyz"}));
  EXPECT_FALSE(log.Contains("access-token-xyz"));
}

TEST_F(ExternalInterfaceTest, PushAliasAndTagsGoToThePushService) {
  auto push = std::make_shared<platform::DesktopPushService>();
  platform::PushService::SetCurrent(push);
  ExternalInterface::SetPushAliasAndTags("10086", "en_US", "GUEST", "2.5.0");
  EXPECT_EQ(push->alias(), "10086");
  EXPECT_EQ(push->aliasSequence(), 1);
  EXPECT_EQ(push->tags(), (std::vector<std::string>{"en_US", "2_5_0", "GUEST"}));
  EXPECT_EQ(push->tagsSequence(), 2);
  ExternalInterface::sendPush("sendPush");  // nothing to see
  platform::PushService::SetCurrent(nullptr);
}

}  // namespace
