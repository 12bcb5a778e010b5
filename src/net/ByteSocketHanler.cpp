#include "net/ByteSocketHanler.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "model/RoomData.h"
#include "net/BusCalls.h"
#include "net/ByteArray.h"
#include "net/WGSocketNew.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

platform::Handle<platform::GameObject> ByteSocketHanler::onlyone;

namespace {

// The bus name of the requested disconnect; it has no shared constant.
constexpr std::string_view kChatDisconnect = "ComEvent::GAME_CHAT_DISCONNECT";

}  // namespace

std::shared_ptr<ByteSocketHanler> ByteSocketHanler::Self() {
  return std::static_pointer_cast<ByteSocketHanler>(shared_from_this());
}

void ByteSocketHanler::Awake() {
  if (onlyone) {
    // A second session: its object goes, and it never listens.
    platform::Object::Destroy(gameObject());
    return;
  }
  onlyone = gameObjectShared();
  registered_ = true;
  platform::Object::DontDestroyOnLoad(gameObject());
  StartListening();
}

void ByteSocketHanler::StartListening() {
  if (listening_) return;
  try {
    Messenger::AddListener(ComEvent::GAME_CHAT_LUA_SEND_DATA,
                           Callback<platform::Value>::Bind(Self(), &ByteSocketHanler::OnSendData));
    Messenger::AddListener(ComEvent::GAME_CHAT_CONNECTSOCKET,
                           Callback<>::Bind(Self(), &ByteSocketHanler::OnConnectRequest));
    Messenger::AddListener(kChatDisconnect, Callback<>::Bind(Self(), &ByteSocketHanler::disconnectServer));
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  while the chat session starts listening");
  }
  listening_ = true;
}

void ByteSocketHanler::StopListening() {
  if (!listening_) return;
  listening_ = false;
  // Each on its own: the bus may have dropped any of them already.
  net_bus::RemoveListenerQuietly(ComEvent::GAME_CHAT_LUA_SEND_DATA,
                                 Callback<platform::Value>::Bind(Self(), &ByteSocketHanler::OnSendData));
  net_bus::RemoveListenerQuietly(ComEvent::GAME_CHAT_CONNECTSOCKET,
                                 Callback<>::Bind(Self(), &ByteSocketHanler::OnConnectRequest));
  net_bus::RemoveListenerQuietly(kChatDisconnect, Callback<>::Bind(Self(), &ByteSocketHanler::disconnectServer));
}

void ByteSocketHanler::OnDestroy() {
  if (!registered_) return;
  // The listeners hold this component; a destroyed session must let go of
  // them so that the next one is the only one that hears the bus.
  StopListening();
  disconnectServer();
  if (onlyone.get() == gameObject()) onlyone.reset();
  queue_.Clear();
}

void ByteSocketHanler::ReleaseClient() {
  if (!wgSocket) return;
  const std::shared_ptr<WGSocketNew> client = std::move(wgSocket);
  // Forgotten first, then closed: once Closed returns nothing of the old
  // connection reaches this component. Never under the list lock: closing
  // waits for a delivery that may be waiting for that lock.
  client->release();
  client->Closed();
}

void ByteSocketHanler::renewWGSocket() {
  ReleaseClient();
  // Nothing of the old connection runs into the new one.
  queue_.Clear();
  queue_.NewStream();
  isConnected = false;
  wgSocket = std::make_shared<WGSocketNew>(std::shared_ptr<WGISocket>(Self()));
  wgSocket->socketName = "byteSocket";
}

void ByteSocketHanler::OnConnectRequest() {
  Debuger::LogError("GAME_CHAT_CONNECTSOCKET..............");
  try {
    connectServer();
  } catch (const std::exception& error) {
    // The listener is the edge: the scripts hear that no connection came.
    platform::Log::Error(std::string("chat connect failed: ") + error.what());
    ReportDrop();
  }
}

void ByteSocketHanler::connectServer() {
  if (wgSocket) wgSocket->disconnect();
  renewWGSocket();
  disconnectManal = false;
  const auto& servers = RoomData::chatServices;
  if (servers.empty()) {
    // Silence would leave the scripts waiting for a login request forever.
    platform::Log::Warning("no chat server is listed; the chat connection is not made");
    ReportDrop();
    return;
  }
  roomServiceIndex = platform::Random::Range(0, static_cast<int>(servers.size()));
  const std::shared_ptr<RoomServiceInfo> server = servers[static_cast<std::size_t>(roomServiceIndex)];
  const std::shared_ptr<WGSocketNew> client = wgSocket;
  if (!server || !client) {
    ReportDrop();
    return;
  }
  Debuger::LogError("chat connect to:" + server->ipAddress + ":" + std::to_string(server->port));
  client->connect(server->ipAddress, server->port);
}

void ByteSocketHanler::disconnectServer() {
  disconnectManal = true;
  isConnected = false;
  if (!wgSocket) return;
  wgSocket->disconnect();
  ReleaseClient();
}

void ByteSocketHanler::testBreak() {
  Debuger::Log("testBreak---");
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->disconnect();
}

void ByteSocketHanler::OnSendData(const platform::Value& data) {
  Debuger::Log("GAME_CHAT_LUA_SEND__DATA..............");
  send(data.AsObject<NDataPack>());
}

void ByteSocketHanler::send(const std::shared_ptr<NDataPack>& pack) {
  const std::shared_ptr<WGSocketNew> client = wgSocket;
  if (!pack || !client) return;
  try {
    const std::vector<std::uint8_t> bytes = pack->generate(false);
    client->sendData(bytes);
  } catch (const std::exception& error) {
    Debuger::LogWarning(std::string(error.what()));
  }
}

void ByteSocketHanler::onReceive(const std::shared_ptr<NDataPack>& pack) {
  if (pack) queue_.Push(pack);
}

// Nothing of a broken stream reaches the scripts: what was cut from it goes
// too, and the main thread ends the connection as a drop.
void ByteSocketHanler::receiveData(const platform::ByteVector& data) { queue_.Receive(data); }

void ByteSocketHanler::socketConnected() {
  isConnected = true;
  net_bus::BroadcastSafely(ComEvent::GAME_CHAT_SENDCHATLOGIN);
}

void ByteSocketHanler::scoketDiconnected() {
  isConnected = false;
  Debuger::Log("Chat  Socket Fail Connect");
  ReportDrop();
  const auto servers = static_cast<std::int32_t>(RoomData::chatServices.size());
  roomServiceIndex += 1;
  if (roomServiceIndex >= servers) roomServiceIndex = 0;
}

void ByteSocketHanler::ReportDrop() { net_bus::BroadcastSafely(ComEvent::GAME_CHAT_SENDSOCKET_DISCONNECT); }

void ByteSocketHanler::LateUpdate() {
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) {
    // A broken stream ends its connection here, and the hand-off below
    // reports the drop.
    if (queue_.Broken() && client->connected()) client->disconnect();
    client->onUpdate(static_cast<float>(platform::Time::deltaTime()));
  }
  std::optional<std::shared_ptr<NDataPack>> pack = queue_.Pop();
  handleStatus_ = pack ? HandleStatus::HANDLING : HandleStatus::IDLE;
  if (!pack) return;
  net_bus::BroadcastSafely(ComEvent::GAME_CHAT_LUA_RECEIVE_DATA, platform::Value(std::move(*pack)));
}
