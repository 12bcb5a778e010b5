#include "net/ByteSocketHanler.h"

#include <exception>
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

std::size_t BodySize(const NDataPack& pack) { return pack.body() ? pack.body()->Length() : 0; }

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
  std::lock_guard lock(listLock_);
  msgData_.clear();
  queuedBytes_ = 0;
  buffer_.clean();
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
  {
    // Nothing of the old connection runs into the new one.
    std::lock_guard lock(listLock_);
    buffer_ = ByteStream();
    msgData_.clear();
    queuedBytes_ = 0;
    streamBroken_ = false;
  }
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
  if (!pack) return;
  std::lock_guard lock(listLock_);
  queuedBytes_ += BodySize(*pack);
  msgData_.push_back(pack);
}

void ByteSocketHanler::receiveData(const platform::ByteVector& data) {
  std::lock_guard lock(listLock_);
  receivedBytes_ += data.size();
  received_.notify_all();
  if (streamBroken_) return;  // the rest of a broken stream means nothing
  buffer_.write(data);
  NDataProtocol::Cut cut = protocol_.cut(buffer_);
  for (const std::string& error : cut.errors) Debuger::LogWarning("Chat Socket Error" + error);
  for (std::shared_ptr<NDataPack>& pack : cut.packs) {
    queuedBytes_ += BodySize(*pack);
    msgData_.push_back(std::move(pack));
  }
  if (cut.broken || queuedBytes_ > kMaxQueuedBytes) {
    platform::Log::Error(cut.broken ? "a chat frame cannot be cut; dropping the connection"
                                    : "too many chat packs waiting; dropping the connection");
    // Nothing of a broken stream reaches the scripts: what was cut from it
    // goes too, and the main thread ends the connection as a drop.
    buffer_.clean();
    msgData_.clear();
    queuedBytes_ = 0;
    streamBroken_ = true;
    handleStatus_ = HandleStatus::IDLE;
  }
}

bool ByteSocketHanler::StreamBroken() const {
  std::lock_guard lock(listLock_);
  return streamBroken_;
}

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
    if (StreamBroken() && client->connected()) client->disconnect();
    client->onUpdate(static_cast<float>(platform::Time::deltaTime()));
  }
  std::shared_ptr<NDataPack> pack;
  {
    std::lock_guard lock(listLock_);
    if (msgData_.empty()) {
      handleStatus_ = HandleStatus::IDLE;
      return;
    }
    handleStatus_ = HandleStatus::HANDLING;
    pack = std::move(msgData_.front());
    msgData_.pop_front();
    queuedBytes_ -= BodySize(*pack);
  }
  net_bus::BroadcastSafely(ComEvent::GAME_CHAT_LUA_RECEIVE_DATA, platform::Value(pack));
}

std::size_t ByteSocketHanler::pendingPacks() const {
  std::lock_guard lock(listLock_);
  return msgData_.size();
}

std::size_t ByteSocketHanler::bufferedBytes() const {
  std::lock_guard lock(listLock_);
  return buffer_.available();
}

std::uint64_t ByteSocketHanler::receivedBytes() const {
  std::lock_guard lock(listLock_);
  return receivedBytes_;
}

bool ByteSocketHanler::WaitForReceived(std::uint64_t total, std::chrono::milliseconds limit) const {
  std::unique_lock lock(listLock_);
  return received_.wait_for(lock, limit, [&] { return receivedBytes_ >= total; });
}

ByteSocketHanler::HandleStatus ByteSocketHanler::handleStatus() const {
  std::lock_guard lock(listLock_);
  return handleStatus_;
}
