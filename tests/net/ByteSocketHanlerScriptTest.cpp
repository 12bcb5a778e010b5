#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/RoomData.h"
#include "net/ByteSocketHanler.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatOnlineList.h"
#include "net/NDataPack.h"
#include "net/WGSocketNew.h"
#include "platform/engine/GameObject.h"
#include "support/ScriptFixture.h"
#include "support/ChatServer.h"

namespace {

using namespace std::chrono_literals;
using platform::Value;
using support::ChatServer;

std::string FrameOf(const std::shared_ptr<NDataPack>& pack) {
  const std::vector<std::uint8_t> bytes = pack->generate(false);
  return std::string(bytes.begin(), bytes.end());
}

// The scripts' side of the chat session: they ask for the connection, log in
// when told it is up, and read the server's packs with the record classes.
class ByteSocketHanlerScriptTest : public scripttest::ScriptFixture {
 protected:
  ByteSocketHanlerScriptTest() {
    RoomData::chatServices = {std::make_shared<RoomServiceInfo>("127.0.0.1", server.port())};
    StartEnv();
  }
  ~ByteSocketHanlerScriptTest() override { RoomData::chatServices.clear(); }

  ChatServer server;
};

TEST_F(ByteSocketHanlerScriptTest, AScriptLogsInReadsTheOnlineListAndAMessageAndHearsTheDrop) {
  // The online list the server answers the login with: two users.
  auto list = std::make_shared<NChatOnlineList>();
  platform::ValueList users;
  for (int uid : {11, 12}) {
    auto user = std::make_shared<NChatInfo>();
    user->set_uid(uid);
    user->set_roomid(Value("r" + std::to_string(uid)));
    users.push_back(Value(std::static_pointer_cast<NDataObject>(user)));
  }
  list->set_list(Value(std::move(users)));
  server.SetLoginReply(FrameOf(std::make_shared<NDataPack>(6, 0, list)));

  const auto holder = platform::GameObject::Create("Socket");
  const auto session = std::dynamic_pointer_cast<ByteSocketHanler>(holder->AddComponent("ByteSocketHanler"));
  ASSERT_TRUE(session);
  frames.step();
  Run(R"(
    heard = {}
    API.AddListener("ComEvent::GAME_CHAT_SENDCHATLOGIN", function()
      heard[#heard + 1] = "login"
      local login = ChatLogin()
      login.uid = 7
      login.username = "u7"
      login.nickname = "n7"
      login.pkey = "k"
      API.Broadcast("ComEvent::GAME_CHAT_LUA_SEND_DATA", UserData.SetNDataPack(1, login))
    end)
    API.AddListener2("ComEvent::GAME_CHAT_LUA_RECEIVE_DATA", function(pack)
      if pack:type() == 6 then
        local online = NChatOnlineList()
        online:readExternal(pack:body())
        local names = {}
        for _, user in ipairs(online.list) do names[#names + 1] = user.uid .. "@" .. user.roomid end
        heard[#heard + 1] = "online " .. table.concat(names, ",")
      elseif pack:type() == 2 then
        local msg = NChatMsg()
        msg:readExternal(pack:body())
        heard[#heard + 1] = "msg " .. msg.fromid .. ":" .. msg.msg
      end
    end)
    API.AddListener("ComEvent::GAME_CHAT_SENDSOCKET_DISCONNECT", function() heard[#heard + 1] = "drop" end)
    API.Broadcast("ComEvent::GAME_CHAT_CONNECTSOCKET")
  )");
  ASSERT_TRUE(server.WaitForAccepted(1));
  frames.step();  // the connection is reported: the script logs in
  ASSERT_TRUE(server.WaitForPacks(1));
  EXPECT_EQ(server.packs()[0].type, 1);

  auto message = std::make_shared<NChatMsg>();
  message->set_fromid(11);
  message->set_msg(Value("hello"));
  const std::string chat = FrameOf(std::make_shared<NDataPack>(2, 0, message));
  const std::uint64_t expected = std::string(FrameOf(std::make_shared<NDataPack>(6, 0, list))).size() + chat.size();
  ASSERT_TRUE(server.Send(chat));
  ASSERT_TRUE(session->WaitForReceived(expected, 10s));
  frames.step();
  frames.step();
  server.CloseConnections();
  ASSERT_TRUE(session->wgSocket->WaitForReport(10s));
  frames.step();
  EXPECT_EQ(Run("return table.concat(heard, '|')").values(),
            (platform::ValueList{Value("login|online 11@r11,12@r12|msg 11:hello|drop")}));
}

}  // namespace
