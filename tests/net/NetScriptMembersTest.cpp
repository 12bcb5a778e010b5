#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/BlackJackSocketHandler.h"
#include "net/ByteSocketHanler.h"
#include "net/ChatDataHandler.h"
#include "net/NChatMsg.h"
#include "platform/engine/GameObject.h"
#include "support/ScriptFixture.h"

namespace {

using amftest::ToHex;

std::string HexOf(const platform::Value& bytes) {
  const std::string& text = bytes.AsText();
  return ToHex(std::vector<std::uint8_t>(text.begin(), text.end()));
}

class NetScriptMembersTest : public scripttest::ScriptFixture {
 protected:
  NetScriptMembersTest() { StartEnv(); }

  // The bytes a new ByteArray holds after WriteObject of the Lua expression.
  std::string Written(const std::string& expression) {
    const platform::LuaResult result = API::env()->state().DoString(
        "local b = GetClass('ByteArray')() b:WriteObject(" + expression + ") return b:ToArray()", "=test");
    if (!result.ok) return "error: " + result.Describe();
    return HexOf(result.values().at(0));
  }
};

TEST_F(NetScriptMembersTest, ScriptIntegersAndTablesAreWrittenAsAmf3IntegersArraysAndObjects) {
  struct Case {
    const char* expression;
    const char* bytes;
  };
  const Case cases[] = {
      {"128", "04 81 00"},
      {"-1", "04 FF FF FF FF"},
      {"268435455", "04 BF FF FF FF"},
      {"-268435456", "04 C0 80 80 00"},
      {"268435456", "05 00 00 00 00 00 00 B0 41"},  // beyond 29 bits: a double
      {"1.0", "05 00 00 00 00 00 00 F0 3F"},        // a float stays a double
      {"{1, 'a'}", "09 05 01 04 01 06 03 61"},
      {"{}", "09 01 01"},
      {"{vip = {3, 4}}", "0A 0B 01 07 76 69 70 09 05 01 04 03 04 04 01"},
      {"{{k = 1}}", "09 03 01 0A 0B 01 03 6B 04 01 01"},  // nested keyed tables are objects too
      {"{[2] = 'x'}", "0A 0B 01 03 32 06 03 78 01"},  // not a sequence: keys by their text
      {"(function() local o = GetClass('ASObject')() o:set_Item('vip', 3) return o end)()",
       "0A 0B 01 07 76 69 70 04 03 01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.expression), c.bytes) << c.expression;

  // What a script writes it reads back as it was.
  const platform::LuaResult back = Run(R"(
    local b = GetClass('ByteArray')()
    b:WriteObject({7, {name = "n"}})
    b.Position = 0
    local list = b:ReadObject()
    return math.type(list[1]), list[1], list[2]:get_Item("name")
  )");
  EXPECT_EQ(back.values(), (platform::ValueList{platform::Value("integer"), platform::Value(7), platform::Value("n")}));
  // The same table twice, and the object table still lines up behind it.
  const platform::LuaResult shared = Run(R"(
    local b = GetClass('ByteArray')()
    local t = {5}
    b:WriteObject({t, t})
    b:WriteObject({t})
    b.Position = 0
    local first, second = b:ReadObject(), b:ReadObject()
    return first[1][1] + first[2][1] + second[1][1]
  )");
  EXPECT_EQ(shared.values(), platform::ValueList{platform::Value(15)});
  EXPECT_NE(Written("{[{}] = 1}").find("error"), std::string::npos) << "a table key has no host form";
}

TEST_F(NetScriptMembersTest, TheByteStreamReadsTheRestAndKeepsItsLength) {
  const platform::LuaResult result = Run(R"(
    local s = GetClass('ByteStream')()
    s:init()
    s:write(GetClass('ByteArray')("abcdef"), 1, 4)
    local peek = s:readOver(false):ToArray()
    local first = s:read(2, true):ToArray()
    local rest = s:readOver(true):ToArray()
    return peek, first, rest, s:available(), s:length(), s:readOver(true).Length
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{platform::Value("bcde"), platform::Value("bc"), platform::Value("de"),
                                                  platform::Value(0), platform::Value(4), platform::Value(0)}));
}

TEST_F(NetScriptMembersTest, TheChatHandlersSpareMessagesAreThereForScripts) {
  const platform::LuaResult result = Run(R"(
    local H = GetClass('ChatDataHandler')
    local info = H.chatInfo
    local before = H.talk
    H.tmpworld = info[1]
    info[1].msg = "kept"
    return #info, info[1] ~= info[2], before == nil, H.tmpPrivate == nil, H.tmpworld.msg, H.chatInfo[1].msg
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{platform::Value(3), platform::Value(true), platform::Value(true),
                                                  platform::Value(true), platform::Value("kept"), platform::Value("kept")}));
  ChatDataHandler::tmpworld.reset();
  ChatDataHandler::chatInfo()[0]->set_msg(platform::Value());
}

TEST_F(NetScriptMembersTest, ScriptsSubscribeToTheSessionsEvents) {
  const auto chat = platform::GameObject::Create("Socket");
  const auto session = std::dynamic_pointer_cast<ByteSocketHanler>(chat->AddComponent("ByteSocketHanler"));
  const auto game = platform::GameObject::Create("GameSocket");
  const auto gameSession = std::dynamic_pointer_cast<BlackJackSocketHandler>(game->AddComponent("BlackJackSocketHandler"));
  ASSERT_TRUE(session && gameSession);
  API::env()->state().SetGlobal("chat", platform::Value(session));
  API::env()->state().SetGlobal("game", platform::Value(gameSession));
  Run(R"(
    heard = {}
    onConnect = function() heard[#heard + 1] = "connect" end
    onDrop = function() heard[#heard + 1] = "drop" end
    onPack = function(pack) heard[#heard + 1] = "pack " .. pack:type() end
    onCommand = function(head, body) heard[#heard + 1] = head .. ":" .. body end
    chat:add_onSocketConnect(onConnect)
    chat:add_onSocketDisconnect(onDrop)
    chat:add_OnReceive(onPack)
    game:add_OnReceive(onCommand)
  )");
  session->onSocketConnect();
  session->onSocketDisconnect();
  session->OnReceive(std::make_shared<NDataPack>(std::int16_t{7}, std::int16_t{0}, std::shared_ptr<NDataObject>()));
  gameSession->OnReceive(1002, "body");
  EXPECT_EQ(Run("return table.concat(heard, ',')").values().at(0).AsText(), "connect,drop,pack 7,1002:body");

  Run(R"(
    chat:remove_onSocketConnect(onConnect)
    chat:remove_onSocketDisconnect(onDrop)
    chat:remove_OnReceive(onPack)
    game:remove_OnReceive(onCommand)
  )");
  EXPECT_TRUE(session->onSocketConnect.Empty());
  EXPECT_TRUE(session->onSocketDisconnect.Empty());
  EXPECT_TRUE(session->OnReceive.Empty());
  EXPECT_TRUE(gameSession->OnReceive.Empty());
}

}  // namespace
