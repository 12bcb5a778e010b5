#include "platform/host/HostMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

// Keeps what reaches it by method, with the thread it arrived on.
class Mailbox : public GameBehaviour {
  PLATFORM_CLASS("Tests.Mailbox")

 public:
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  void Listen(const std::string& method, const std::string& label = "") {
    HostMessages::AddReceiver(std::static_pointer_cast<Component>(shared_from_this()), method,
                              [this, label](const std::string& text) {
                                got.push_back(label + text);
                                threads.push_back(std::this_thread::get_id());
                              });
  }
};

class HostMessagesTest : public ::testing::Test {
 protected:
  support::FrameDriver driver;
  support::LogCapture log;
};

TEST_F(HostMessagesTest, DeliveredInOrderDuringTheNextFrameToEveryReceiverOfTheObject) {
  auto object = GameObject::Create("agent");
  auto first = object->AddComponent<Mailbox>();
  auto second = object->AddComponent<Mailbox>();
  first->Listen("onReply", "a:");
  first->Listen("onReply", "b:");
  second->Listen("onReply");
  second->Listen("other");

  HostMessages::Send("agent", "onReply", "1");
  HostMessages::Send("agent", "other", "2");
  HostMessages::Send("agent", "onReply", "3");
  EXPECT_TRUE(first->got.empty());
  EXPECT_EQ(HostMessages::PendingCount(), 3u);

  driver.step();
  EXPECT_EQ(first->got, (std::vector<std::string>{"a:1", "b:1", "a:3", "b:3"}));
  EXPECT_EQ(second->got, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(HostMessages::PendingCount(), 0u);

  driver.step();  // delivered once only
  EXPECT_EQ(second->got.size(), 3u);
}

TEST_F(HostMessagesTest, MessagesFromOtherThreadsArriveOnTheMainThread) {
  auto box = GameObject::Create("agent")->AddComponent<Mailbox>();
  box->Listen("onReply");
  std::vector<std::thread> senders;
  for (int i = 0; i < 4; ++i) {
    senders.emplace_back([] {
      for (int n = 0; n < 50; ++n) HostMessages::Send("agent", "onReply", "x");
    });
  }
  for (auto& sender : senders) sender.join();
  driver.step();
  EXPECT_EQ(box->got.size(), 200u);
  for (const auto& id : box->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HostMessagesTest, MissingObjectOrReceiverDropsTheMessageWithAWarningThatHidesTheText) {
  auto box = GameObject::Create("agent")->AddComponent<Mailbox>();
  box->Listen("onReply");

  HostMessages::Send("nobody", "onReply", "secret-1");
  HostMessages::Send("agent", "unknownMethod", "secret-2");
  HostMessages::Send("agent", "onReply", "ok");
  driver.step();

  EXPECT_EQ(box->got, (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(log.Has("HostMessages: no object named nobody for onReply"));
  EXPECT_TRUE(log.Has("HostMessages: agent has no receiver for unknownMethod"));
  EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(HostMessagesTest, DestroyedOrRemovedReceiversGetNothing) {
  auto object = GameObject::Create("agent");
  auto gone = object->AddComponent<Mailbox>();
  auto removed = object->AddComponent<Mailbox>();
  auto kept = object->AddComponent<Mailbox>();
  gone->Listen("m");
  removed->Listen("m");
  kept->Listen("m");
  Object::DestroyImmediate(gone.get());
  HostMessages::RemoveReceiver(*removed, "m");

  HostMessages::Send("agent", "m", "t");
  driver.step();
  EXPECT_TRUE(gone->got.empty());
  EXPECT_TRUE(removed->got.empty());
  EXPECT_EQ(kept->got, (std::vector<std::string>{"t"}));
}

// Destroys its object's other mailbox, then fails.
class Wrecker : public GameBehaviour {
  PLATFORM_CLASS("Tests.Wrecker")

 public:
  std::shared_ptr<Mailbox> victim;
  void Listen() {
    HostMessages::AddReceiver(std::static_pointer_cast<Component>(shared_from_this()), "m",
                              [this](const std::string&) {
                                Object::DestroyImmediate(victim.get());
                                throw std::runtime_error("receiver broke");
                              });
  }
};

TEST_F(HostMessagesTest, AFailingReceiverIsLoggedAndDeliveryGoesOn) {
  auto object = GameObject::Create("agent");
  auto wrecker = object->AddComponent<Wrecker>();
  auto victim = object->AddComponent<Mailbox>();
  auto other = GameObject::Create("other")->AddComponent<Mailbox>();
  wrecker->victim = victim;
  wrecker->Listen();
  victim->Listen("m");
  other->Listen("m");

  HostMessages::Send("agent", "m", "1");
  HostMessages::Send("other", "m", "2");
  driver.step();
  EXPECT_TRUE(log.Has("HostMessages: agent.m failed: receiver broke"));
  EXPECT_TRUE(victim->got.empty());  // destroyed by the receiver before it
  EXPECT_EQ(other->got, (std::vector<std::string>{"2"}));
}

}  // namespace
}  // namespace platform
