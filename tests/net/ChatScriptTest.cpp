#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/ByteStream.h"
#include "net/NDataPack.h"
#include "net/NDataProtocol.h"
#include "support/ScriptFixture.h"

namespace {

using amftest::ToHex;

class ChatScriptTest : public scripttest::ScriptFixture {};

TEST_F(ChatScriptTest, AScriptBuildsAFrameAndReadsAReceivedOne) {
  StartEnv();
  // A record and its frame, built through the registered classes.
  const platform::LuaResult built = Run(R"(
    local msg = NChatMsg()
    msg.msg = "hi"
    msg.fromid = 3
    msg.type = NChatMsg.TYPE_ROOM
    local other = GetClass('ASObject')()
    other:set_Item("name", "ab")
    msg.other = other
    local pack = GetClass('NDataPack')(0x1F, 0, msg)
    return pack:generate(false), tostring(pack), pack:type()
  )");
  const platform::ValueList values = built.values();
  const std::string& frame = values[0].AsText();
  const std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
  EXPECT_EQ(ToHex(bytes),
            "1F 00 00 00 22 00 00 00 03 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 68 69 "
            "0A 0B 01 09 6E 61 6D 65 06 05 61 62 01");
  EXPECT_EQ(values[1].AsText().rfind("[DataPack type = 0x1f , body = 34 bytes:", 0), 0u);
  EXPECT_EQ(values[2].AsInt(), 0x1F);

  // The same bytes come back from the server, are cut, and the script reads the body.
  ByteStream buffer;
  buffer.write(bytes);
  const NDataProtocol::Cut cut = NDataProtocol().cut(buffer);
  ASSERT_EQ(cut.packs.size(), 1u);
  API::env()->state().SetGlobal("received", platform::Value(cut.packs[0]));
  const platform::LuaResult read = Run(R"(
    local msg = NChatMsg()
    msg:readExternal(received:body())
    return received:type(), msg.msg, msg.fromid, msg.type, msg.other:get_Item("name"), msg.other.Count
  )");
  EXPECT_EQ(read.values(), (platform::ValueList{platform::Value(0x1F), platform::Value("hi"), platform::Value(3),
                                                platform::Value(3), platform::Value("ab"), platform::Value(1)}));

  // A broken body is a script error, not a half-read record.
  const platform::LuaResult broken = API::env()->state().DoString(R"(
    local info = NChatInfo()
    info:readExternal(GetClass('ByteArray')("\1\0\0\0\18"))
  )", "=test");
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.Describe().find("NChatInfo.golds"), std::string::npos) << broken.Describe();
}

TEST_F(ChatScriptTest, ChatLoginIsWrittenOnly) {
  StartEnv();
  const platform::LuaResult login = Run(R"(
    local login = ChatLogin()
    login.uid = 1
    login.username = "u"
    login.nickname = "n"
    login.pkey = "k"
    local ok = pcall(function() return login.uid end)
    return GetClass('NDataPack')(1, 0, login):generate(false), ok
  )");
  const std::string& frame = login.values()[0].AsText();
  EXPECT_EQ(ToHex(std::vector<std::uint8_t>(frame.begin(), frame.end())),
            "01 00 00 00 0D 00 00 00 01 00 00 00 01 00 75 01 00 6E 01 00 6B");
  EXPECT_FALSE(login.values()[1].AsBool());
}

}  // namespace
