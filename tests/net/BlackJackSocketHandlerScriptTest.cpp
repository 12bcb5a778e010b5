#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/RoomData.h"
#include "net/BlackJackSocketHandler.h"
#include "platform/engine/GameObject.h"
#include "support/ScriptFixture.h"
#include "support/GameServer.h"

namespace {

using namespace std::chrono_literals;
using support::GameServer;

// The scripts' side of a game session: requests broadcast from Lua, replies
// heard in Lua as tables, one per frame.
class BlackJackSocketHandlerScriptTest : public scripttest::ScriptFixture {
 protected:
  BlackJackSocketHandlerScriptTest() {
    RoomData::roomServices = {std::make_shared<RoomServiceInfo>("127.0.0.1", server.port())};
    StartEnv();
  }
  ~BlackJackSocketHandlerScriptTest() override { RoomData::roomServices.clear(); }

  GameServer server;
};

TEST_F(BlackJackSocketHandlerScriptTest, AScriptSendsARequestAndHearsTheRepliesOnePerFrame) {
  // Made by name, as a template or a script would.
  const auto holder = platform::GameObject::Create("GameSocket");
  const auto session = std::dynamic_pointer_cast<BlackJackSocketHandler>(holder->AddComponent("BlackJackSocketHandler"));
  ASSERT_TRUE(session);
  frames.step();
  Run(R"(
    replies = {}
    API.AddListener2("ComEvent::GAME_SOCKET_RECIVE_MESSAGE", function(message)
      replies[#replies + 1] = math.type(message.cmd) .. " " .. message.cmd .. ":" .. message.body
    end)
    API.Broadcast("ComEvent::GAME_SOCKET_SEND_MESSAGE", "000000100{\"seat\":3}")
  )");
  ASSERT_TRUE(server.WaitForTexts(1));
  EXPECT_EQ(server.texts()[0], "000000100{\"seat\":3}");
  frames.step();

  const std::string replies = GameServer::Frame("000000101{\"ok\":true}") + GameServer::Frame("000000102\xE4\xBD\xA0");
  ASSERT_TRUE(server.Send(replies));
  ASSERT_TRUE(session->WaitForReceived(replies.size(), 10s));
  frames.step();
  EXPECT_EQ(Run("return #replies, replies[1]").values(),
            (platform::ValueList{platform::Value(1), platform::Value("integer 101:{\"ok\":true}")}));
  frames.step();
  EXPECT_EQ(Run("return #replies, replies[2]").values(),
            (platform::ValueList{platform::Value(2), platform::Value("integer 102:\xE4\xBD\xA0")}));
}

}  // namespace

namespace {

TEST_F(BlackJackSocketHandlerScriptTest, AScriptReachesTheClientAndTheStatesByName) {
  const auto holder = platform::GameObject::Create("GameSocket");
  const auto session = std::dynamic_pointer_cast<BlackJackSocketHandler>(holder->AddComponent("BlackJackSocketHandler"));
  ASSERT_TRUE(session);
  frames.step();
  API::env()->state().SetGlobal("game", platform::Value(session));
  Run(R"(API.Broadcast("ComEvent::GAME_SOCKET_SEND_MESSAGE", "first"))");
  ASSERT_TRUE(server.WaitForTexts(1));
  const platform::LuaResult result = Run(R"(
    local client = game.wgSocket
    local before = client.state == GetClass('WGSocketState').connected
    client:onUpdate(0)
    client:sendData("data\0")
    client:sendData2("data2\0")
    client:sendCallback()
    return before, client.state == GetClass('WGSocketState').idle, client.sendfail, client.zerotimes,
           game.handleStatus == GetClass('BlackJackSocketHandler.HandleStatus').IDLE,
           GetClass('ByteSocketHanler.HandleStatus').HANDLING
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{platform::Value(true), platform::Value(true), platform::Value(0),
                                                  platform::Value(0), platform::Value(true), platform::Value(1)}));
  ASSERT_TRUE(server.WaitForTexts(3));
  EXPECT_EQ(server.texts(), (std::vector<std::string>{"first", "data", "data2"}));
  Run("game.wgSocket:Closed() game.wgSocket:release()");
  EXPECT_TRUE(server.WaitForClosedByClient(1));
}

}  // namespace
