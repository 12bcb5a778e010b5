// The chat session's round trip: a script builds a chat message pack and
// broadcasts it, the session sends it to a loopback server that echoes every
// pack back, and the next frame delivers the received pack to a script
// listener, which reads its record. Frames are not paced: each round trip
// waits for the echoed bytes, then frames until the pack is delivered.
// Beside it, the same bytes sent and read back over a plain blocking socket.

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "EchoServer.h"
#include "app/ClassRegistration.h"
#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "model/RoomData.h"
#include "net/ByteSocketHanler.h"
#include "net/NChatMsg.h"
#include "net/NDataPack.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/Lua.h"

namespace {

// Every whole chat pack goes back as it came.
bool EchoPack(std::string& pending, std::string& reply) {
  if (pending.size() < 8) return false;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pending[i])); };
  const std::size_t size = 8 + (byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24);
  if (pending.size() < size) return false;
  reply.assign(pending, 0, size);
  pending.erase(0, size);
  return true;
}

constexpr const char* kScript = R"(
  received = 0
  API.AddListener2("ComEvent::GAME_CHAT_LUA_RECEIVE_DATA", function(pack)
    local msg = NChatMsg()
    msg:readExternal(pack:body())
    if msg.msg == "hello from the bench" then received = received + 1 end
  end)
  function Send()
    local msg = NChatMsg()
    msg.type = NChatMsg.TYPE_WORLD
    msg.fromid = 7
    msg.fromname = "bench"
    msg.msg = "hello from the bench"
    API.Broadcast("ComEvent::GAME_CHAT_LUA_SEND_DATA", UserData.SetNDataPack(2, msg))
  end)";

// The bytes the script's pack goes out as.
std::vector<std::uint8_t> MessageFrame() {
  auto msg = std::make_shared<NChatMsg>();
  msg->set_type(NChatMsg::TYPE_WORLD);
  msg->set_fromid(7);
  msg->set_fromname(platform::Value("bench"));
  msg->set_msg(platform::Value("hello from the bench"));
  return NDataPack(2, 0, msg).generate(false);
}

void BM_ScriptChatRoundTrip(benchmark::State& state) {
  app::RegisterAllClasses(platform::ClassRegistry::Global());
  bench::EchoServer server(EchoPack);
  auto clock = std::make_shared<platform::ManualClock>();
  auto engine = std::make_unique<platform::Engine>(clock);
  auto frame = [&] {
    clock->Advance(0.001);
    engine->Frame();
  };
  std::shared_ptr<Lua> env = API::env();
  bool started = false;
  env->init([&started] { started = true; });
  for (int i = 0; i < 30 && !started; ++i) frame();
  const platform::LuaResult loaded = env->state().DoString(kScript);
  if (!started || !loaded.ok) {
    state.SkipWithError(("bench script failed: " + loaded.Describe()).c_str());
    return;
  }
  RoomData::chatServices = {std::make_shared<RoomServiceInfo>("127.0.0.1", server.port())};
  auto session = platform::GameObject::Create("Socket")->AddComponent<ByteSocketHanler>();
  Messenger::Broadcast(ComEvent::GAME_CHAT_CONNECTSOCKET);
  frame();
  int heard = 0;
  Messenger::AddListener(ComEvent::GAME_CHAT_LUA_RECEIVE_DATA,
                         Callback<platform::Value>([&heard](const platform::Value&) { ++heard; }));
  lua_State* L = env->state().handle();
  const std::uint64_t frameBytes = MessageFrame().size();
  for (auto _ : state) {
    const int before = heard;
    const std::uint64_t bytesBefore = session->receivedBytes();
    lua_getglobal(L, "Send");
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      break;
    }
    // The next frame after the echo has arrived delivers it; frames are not
    // paced, they only wait for the bytes instead of spinning on the I/O thread.
    if (!session->WaitForReceived(bytesBefore + frameBytes, std::chrono::seconds(10))) {
      state.SkipWithError("no pack came back within 10 s");
      break;
    }
    for (int i = 0; i < 4 && heard == before; ++i) frame();
    if (heard == before) {
      state.SkipWithError("the echoed pack was not delivered");
      break;
    }
  }
  lua_getglobal(L, "received");
  const auto received = lua_tointeger(L, -1);
  lua_pop(L, 1);
  if (received != heard) state.SkipWithError("the script did not read every pack");
  Messenger::Broadcast(std::string_view("ComEvent::GAME_CHAT_DISCONNECT"));
  session.reset();
  API::CleanLuaEnv();
  frame();
  engine.reset();
  RoomData::chatServices.clear();
  Messenger::Cleanup();
}

void BM_RawSocketChatRoundTrip(benchmark::State& state) {
  bench::EchoServer server(EchoPack);
  const std::vector<std::uint8_t> request = MessageFrame();
  bench::RawRoundTripLoop(state, server.port(),
                          std::string_view(reinterpret_cast<const char*>(request.data()), request.size()),
                          request.size());
}

BENCHMARK(BM_ScriptChatRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSocketChatRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_ScriptChatRoundTrip", "BM_RawSocketChatRoundTrip"}});
}
