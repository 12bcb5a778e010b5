#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

std::vector<std::string> heard;

// A host component answering by a declared handler and by an instance method.
class Listener : public GameBehaviour {
  PLATFORM_CLASS("Test.Messages.Listener")

 public:
  void OnHit(int amount) { heard.push_back(name() + ":hit" + std::to_string(amount)); }
  void Ping() { heard.push_back(name() + ":ping"); }
  void Tick() { heard.push_back(name() + ":tick@" + std::to_string(Time::time())); }
  void Boom() { throw std::runtime_error("boom"); }
};

// A component answering any name of its own list, as a script behaviour does.
class Dynamic : public GameBehaviour {
  PLATFORM_CLASS("Test.Messages.Dynamic")

 public:
  std::vector<std::string> known{"Ping"};
};

// On its first Ping it destroys the object named "victim" and gives itself a
// child that answers too.
class Wrecker : public GameBehaviour {
  PLATFORM_CLASS("Test.Messages.Wrecker")

 public:
  bool done = false;
  void Ping() {
    heard.push_back(name() + ":wreck");
    if (std::exchange(done, true)) return;
    Object::DestroyImmediate(GameObject::Find("victim").get());
    gameObject()->CreateChild("late")->AddComponent<Listener>();
  }
};

class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() {
    heard.clear();
    ComponentClass<Listener>()
        .Message("OnHit", &Listener::OnHit)
        .Method("Ping", &Listener::Ping)
        .Method("Tick", &Listener::Tick)
        .Method("Boom", &Listener::Boom)
        .Register(ClassRegistry::Global());
    ComponentClass<Dynamic>()
        .MessageFallback([](Dynamic& self, std::string_view method, std::span<const Value> args) {
          if (std::find(self.known.begin(), self.known.end(), method) == self.known.end()) return false;
          heard.push_back(self.name() + ":dyn" + std::string(method) + std::to_string(args.size()));
          return true;
        })
        .Register(ClassRegistry::Global());
    ComponentClass<Wrecker>().Message("Ping", &Wrecker::Ping).Register(ClassRegistry::Global());
  }
  support::FrameDriver driver;
  support::LogCapture log;
};

TEST_F(MessagesTest, SendReachesEveryAnsweringComponentOfTheObjectWithOrWithoutItsArgument) {
  auto go = GameObject::Create("a");
  go->AddComponent<Listener>();
  go->AddComponent<Dynamic>();
  go->AddComponent<Listener>()->SetEnabled(false);  // disabled components still answer
  EXPECT_TRUE(go->SendMessage("OnHit", Value(3)));
  EXPECT_TRUE(go->SendMessage("Ping", Value("ignored by a handler without parameters")));
  EXPECT_EQ(heard, (std::vector<std::string>{"a:hit3", "a:hit3", "a:ping", "a:dynPing1", "a:ping"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessagesTest, MissingReceiversAreAnErrorOnlyWhenRequiredAndDestroyedTargetsAreSilent) {
  auto go = GameObject::Create("lonely");
  go->AddComponent<Listener>();
  EXPECT_FALSE(go->SendMessage("Nope", {}, SendMessageOptions::DontRequireReceiver));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(go->SendMessage("Nope"));
  EXPECT_TRUE(log.Has("SendMessage Nope has no receiver on 'lonely'"));
  EXPECT_FALSE(go->BroadcastMessage("Nope"));
  EXPECT_TRUE(log.Has("BroadcastMessage Nope has no receiver on 'lonely'"));

  log.Clear();
  Object::DestroyImmediate(go.get());
  EXPECT_FALSE(go->SendMessage("Ping"));
  EXPECT_FALSE(go->BroadcastMessage("Ping"));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log.lines().empty()) << "a destroyed object is no error";
}

TEST_F(MessagesTest, BroadcastWalksActiveDescendantsDepthFirstAndSurvivesAThrowingHandler) {
  auto root = GameObject::Create("root");
  root->AddComponent<Listener>();
  auto left = root->CreateChild("left");
  left->AddComponent<Listener>();
  left->CreateChild("leftChild")->AddComponent<Dynamic>();
  auto hidden = root->CreateChild("hidden");
  hidden->AddComponent<Listener>();
  hidden->SetActive(false);
  root->CreateChild("right")->AddComponent<Listener>();

  EXPECT_TRUE(root->BroadcastMessage("Ping"));
  EXPECT_EQ(heard, (std::vector<std::string>{"root:ping", "left:ping", "leftChild:dynPing1", "right:ping"}));
  EXPECT_FALSE(hidden->SendMessage("Ping", {}, SendMessageOptions::DontRequireReceiver)) << "inactive";

  heard.clear();
  EXPECT_TRUE(root->BroadcastMessage("Boom", {}, SendMessageOptions::DontRequireReceiver));
  EXPECT_TRUE(log.Contains("Exception in the message Boom to 'root': boom"));
  EXPECT_TRUE(log.Contains("Exception in the message Boom to 'right': boom")) << "the others still ran";
}

// The receivers are those of the tree when the broadcast began: one a
// handler destroyed hears nothing, one it added waits for the next message.
TEST_F(MessagesTest, ABroadcastOutlivesHandlersThatDestroyAndAddObjects) {
  auto root = GameObject::Create("root");
  root->CreateChild("first")->AddComponent<Wrecker>();
  root->CreateChild("victim")->AddComponent<Listener>();
  root->CreateChild("last")->AddComponent<Listener>();
  EXPECT_TRUE(root->BroadcastMessage("Ping"));
  EXPECT_EQ(heard, (std::vector<std::string>{"first:wreck", "last:ping"}));
  heard.clear();
  EXPECT_TRUE(root->BroadcastMessage("Ping"));
  EXPECT_EQ(heard, (std::vector<std::string>{"first:wreck", "late:ping", "last:ping"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessagesTest, InvokeAndInvokeRepeatingRunOnGameTimeUntilCancelled) {
  auto go = GameObject::Create("timer");
  auto listener = go->AddComponent<Listener>();
  driver.steps(2, 0.1);
  ASSERT_NEAR(Time::time(), 0.2, 1e-9);
  listener->Invoke("Ping", 0.25f);
  listener->InvokeRepeating("Tick", 0.1f, 0.2f);
  EXPECT_TRUE(listener->IsInvoking("Tick"));
  driver.steps(5, 0.1);  // frames at game time 0.3 .. 0.7; calls due in one frame run in the order made
  EXPECT_EQ(heard, (std::vector<std::string>{"timer:tick@0.300000", "timer:ping", "timer:tick@0.500000",
                                             "timer:tick@0.700000"}));
  listener->CancelInvoke("Tick");
  EXPECT_FALSE(listener->IsInvoking());
  driver.steps(5, 0.1);
  EXPECT_EQ(heard.size(), 4u);

  // A method the component lacks is a logged error; a destroyed component's calls just stop.
  listener->Invoke("Missing", 0);
  listener->InvokeRepeating("Tick", 0, 0.1f);
  driver.step(0.1);
  EXPECT_TRUE(log.Has("Invoke: Test.Messages.Listener.Missing could not be called"));
  Object::DestroyImmediate(go.get());
  const auto before = heard.size();
  driver.steps(3, 0.1);
  EXPECT_EQ(heard.size(), before);
}

}  // namespace
}  // namespace platform
