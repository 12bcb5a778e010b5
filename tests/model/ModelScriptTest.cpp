#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "model/UserData.h"
#include "platform/host/AndroidHost.h"
#include "platform/storage/Settings.h"
#include "script/API.h"
#include "support/ScriptFixture.h"

namespace {

using platform::Value;
using Vorno::Game::HallInfo;

// The scripts' side: the records and lists through the export list and the
// lookup by full name, with their change events.
class ModelScriptTest : public scripttest::ScriptFixture {
 protected:
  ModelScriptTest() {
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(scratch.path() / "settings.json"));
    modeltest::ResetSession();
    StartEnv();
  }
  ~ModelScriptTest() override {
    modeltest::ResetSession();
    platform::Settings::SetCurrent(nullptr);
  }

  void SetGlobal(const char* name, std::string text) { API::env()->state().SetGlobal(name, Value(std::move(text))); }
};

TEST_F(ModelScriptTest, ScriptsReadAndSetTheHallRecordAndHearItsChanges) {
  const platform::LuaResult result = Run(R"(
    local hall = Vorno.Game.HallInfo.instance
    local heard = {}
    hall:addEventListener("lobby", function(e)
      local value = e.propertyNewValue
      heard[#heard + 1] = e.propertyName .. "=" .. (type(value) == "number" and tostring(value) or type(value))
    end)
    hall.mailnum = 3
    hall.systime = 1000
    local room = Vorno.Game.RoomInfo()
    room.roomid = "lua_1"
    room.coinsListStr = "5|10"
    room:handleCoinsList()
    hall.rouRoomlist = {room}
    hall.currentRouRoomInfo = room
    local player = hall.player
    player:addEventListener("me", function(e) heard[#heard + 1] = "player." .. e.propertyName end)
    player.fivedragon = 2
    player.nickname = "Ann+Lee"
    return table.concat(heard, ","), player.blackjack, player.nickname, room.coinsList[2],
           hall.rouRoomlist[1].roomid, tostring(hall.sysboard), hall.systime
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0].AsText(),
            "mailnum=3,systime=1000,rouRoomlist=table,currentRouRoomInfo=userdata,player.blackjack,player.nickname");
  EXPECT_EQ(values[1].AsInt(), 2);
  EXPECT_EQ(values[2].AsText(), "Ann Lee");
  EXPECT_EQ(values[3].AsInt(), 10);
  EXPECT_EQ(values[4].AsText(), "lua_1");
  EXPECT_EQ(values[5].AsText(), "nil");
  EXPECT_EQ(values[6].AsInt(), 1000);

  const auto hall = HallInfo::instance();
  EXPECT_EQ(hall->mailnum(), 3);
  ASSERT_EQ(hall->rouRoomlist().AsList()->size(), 1u);
  EXPECT_EQ(hall->rouRoomlist().AsList()->at(0).AsObject<Vorno::Game::RoomInfo>(), hall->currentRouRoomInfo())
      << "the list holds the script's own room";
}

TEST_F(ModelScriptTest, ScriptsFillTheSessionAndTheRoomListsByName) {
  SetGlobal("loginReply", modeltest::Fixture("login_reply.json"));
  SetGlobal("rooms", modeltest::Fixture("blackjack_rooms.json"));
  SetGlobal("servers", modeltest::Fixture("game_servers.json"));
  const platform::LuaResult result = Run(R"(
    UserData.analyzeLoginInfo(loginReply)
    UserData.SetRoomServices(servers)
    local RoomData = GetClass("RoomData")
    RoomData.analyzeChannelInfo(rooms)
    local hall = Vorno.Game.HallInfo.instance
    local item = GameItemInfo()
    item.stonePrice = 20
    item:checkType()
    UserData.loginType = UserData.LoginType.GUEST
    local ok = pcall(UserData.analyzeLoginInfo, '{"golds": "x", "newplayer": "0"}')
    local nilOk = pcall(UserData.analyzeLoginInfo, nil)
    return UserData.name, UserData.gold, UserData.pkey, #hall.roomlist, hall.roomlist[1].tableName,
           RoomData.FindRoomByID("12401").roomid, RoomData.roomServices[2].port, RoomData.channelsInfo[2].tableName,
           item.type == GameItemInfo.PRICE_TYPE.PT_STONE, UserData.loginType, ok, UserData.name, nilOk
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 13u);
  EXPECT_EQ(values[0].AsText(), "Ann Lee");
  EXPECT_EQ(values[1].AsInt(), 125000);
  EXPECT_TRUE(values[2].IsNull()) << "an unset text reads as nil";
  EXPECT_EQ(values[3].AsInt(), 3);
  EXPECT_EQ(values[4].AsText(), "Newbie");
  EXPECT_EQ(values[5].AsText(), "bj_2");
  EXPECT_EQ(values[6].AsInt(), 9000);
  EXPECT_EQ(values[7].AsText(), "Master");
  EXPECT_TRUE(values[8].AsBool());
  EXPECT_EQ(values[9].AsInt(), 2);
  EXPECT_FALSE(values[10].AsBool()) << "a bad reply is an error to the script";
  EXPECT_EQ(values[11].AsText(), "Ann Lee") << "and changes nothing";
  EXPECT_TRUE(values[12].AsBool()) << "nil is no reply, not an error";
  EXPECT_EQ(UserData::loginType(), UserData::LoginType::GUEST);
}

TEST_F(ModelScriptTest, TheOnlineListIsADictionaryForTheScripts) {
  const platform::LuaResult result = Run(R"(
    local users = Vorno.Game.HallInfo.instance.onlineListSort
    local ChatInfo = GetClass("NChatInfo")
    local info = ChatInfo()
    info.uid = 7
    info.id = 11301
    users:Add(7, info)
    local twice = pcall(users.Add, users, 7, info)
    return users.Count, users:ContainsKey(7), users:get_Item(7).id, users:get_Item(8), twice
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0].AsInt(), 1);
  EXPECT_TRUE(values[1].AsBool());
  EXPECT_EQ(values[2].AsInt(), 11301);
  EXPECT_TRUE(values[3].IsNull());
  EXPECT_FALSE(values[4].AsBool());
  EXPECT_EQ(HallInfo::instance()->onlineListSort->Count(), 1);
}

TEST_F(ModelScriptTest, ScriptTablesEncodeAsJsonAndCrossAsItemLists) {
  const platform::LuaResult result = Run(R"(
    local text = UserData.FlatJson_Encode({a = 1, list = {1, 2}})
    local nothing = UserData.FlatJson_Encode({f = print})
    return text, nothing
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].AsText().find("\"list\":[1,2]") != std::string::npos, true) << values[0].AsText();
  EXPECT_TRUE(values[1].IsNull()) << "a function has no JSON form";
}

// Records bound in rings from a script: each once recursed until the process
// died, out of reach of pcall. Now each change goes round once.
TEST_F(ModelScriptTest, ScriptBindingRingsEndAfterOneRound) {
  const platform::LuaResult result = Run(R"(
    local B = GetClass('zu.framework.data.binding.Binding')
    local M = GetClass('zu.framework.data.binding.BindingMode')
    local function rooms(n)
      local list, heard = {}, {}
      for i = 1, n do
        list[i] = Vorno.Game.RoomInfo()
        heard[i] = 0
        list[i]:addEventListener("count", function() heard[i] = heard[i] + 1 end)
      end
      return list, heard
    end
    local out = {}

    local r, heard = rooms(2)
    B.bind(r[1], r[2], {onlineNum = "onlineNum"}, M.ONE_WAY, {})
    B.bind(r[2], r[1], {onlineNum = "onlineNum"}, M.ONE_WAY, {})
    heard[1], heard[2] = 0, 0
    local ok, err = pcall(function() r[1].onlineNum = 6 end)
    out[#out + 1] = table.concat({tostring(ok), r[1].onlineNum, r[2].onlineNum, heard[1], heard[2]}, " ")

    r, heard = rooms(3)
    for i = 1, 3 do B.bind(r[i], r[i % 3 + 1], {onlineNum = "onlineNum"}, M.TWO_WAY, {}) end
    for i = 1, 3 do heard[i] = 0 end
    r[2].onlineNum = 4
    out[#out + 1] = table.concat({r[1].onlineNum, r[2].onlineNum, r[3].onlineNum, heard[1], heard[2], heard[3]}, " ")

    r = rooms(1)
    B.bind(r[1], r[1], {onlineNum = "onlineNumStat", onlineNumStat = "onlineNum"}, M.ONE_WAY, {})
    r[1].onlineNum = 7
    r[1].onlineNumStat = 8
    out[#out + 1] = r[1].onlineNum .. " " .. r[1].onlineNumStat
    B.clear()
    return table.concat(out, "|")
  )");
  EXPECT_EQ(result.first.AsText(), "true 6 6 1 1|4 4 4 1 1 1|8 8");
}

}  // namespace
