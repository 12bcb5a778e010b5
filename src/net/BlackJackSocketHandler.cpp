#include "net/BlackJackSocketHandler.h"

#include <utf8cpp/utf8.h>

#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "net/BusCalls.h"
#include "net/WGSocketNew.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

platform::Handle<BlackJackSocketHandler> BlackJackSocketHandler::onlyone;
std::int32_t BlackJackSocketHandler::retrytimes = 0;
platform::Handle<BlackJackSocketHandler> BlackJackSocketHandler::hearing_;

namespace {

constexpr std::string_view kBanner = "##########################################################################";

// Frame texts count in UTF-16 code units, as the protocol was defined; a
// 4-byte UTF-8 sequence is two of them. `text` is valid UTF-8.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The command number of a frame head: blanks around it and a leading sign are
// allowed, nothing else. Nine characters cannot overflow.
bool ParseHead(std::string_view head, std::int32_t& number) {
  std::size_t at = 0;
  while (at < head.size() && IsBlank(head[at])) ++at;
  bool negative = false;
  if (at < head.size() && (head[at] == '+' || head[at] == '-')) negative = head[at++] == '-';
  const std::size_t digits = at;
  std::int64_t value = 0;
  while (at < head.size() && head[at] >= '0' && head[at] <= '9') value = value * 10 + (head[at++] - '0');
  if (at == digits) return false;
  while (at < head.size() && IsBlank(head[at])) ++at;
  if (at != head.size()) return false;
  number = static_cast<std::int32_t>(negative ? -value : value);
  return true;
}

}  // namespace

std::shared_ptr<BlackJackSocketHandler> BlackJackSocketHandler::Self() {
  return std::static_pointer_cast<BlackJackSocketHandler>(shared_from_this());
}

void BlackJackSocketHandler::Awake() {
  if (onlyone) return;
  clearData();
  onlyone = Self();
  registered_ = true;
  platform::Object::DontDestroyOnLoad(gameObject());
  retrytimes = 0;
}

void BlackJackSocketHandler::Start() {
  // The headless engine never stops for the background, so there is nothing
  // to ask for here. Only the session listens, so a second component cannot
  // send a request twice.
  if (registered_) StartListening();
}

void BlackJackSocketHandler::StartListening() {
  if (listening_) return;
  if (const auto previous = hearing_.lock(); previous && previous.get() != this) previous->StopListening();
  try {
    Messenger::AddListener(ComEvent::GAME_SOCKET_DISCONNET,
                           Callback<>::Bind(Self(), &BlackJackSocketHandler::OnManualDisconnect));
    Messenger::AddListener(ComEvent::GAME_SOCKET_SEND_MESSAGE,
                           Callback<platform::Value>::Bind(Self(), &BlackJackSocketHandler::OnSendMessage));
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  while the game session starts listening");
  }
  listening_ = true;
  hearing_ = Self();
}

void BlackJackSocketHandler::StopListening() {
  if (!listening_) return;
  listening_ = false;
  if (hearing_.get() == this) hearing_.reset();
  // Each on its own: the bus may have dropped either event already.
  net_bus::RemoveListenerQuietly(ComEvent::GAME_SOCKET_DISCONNET,
                                 Callback<>::Bind(Self(), &BlackJackSocketHandler::OnManualDisconnect));
  net_bus::RemoveListenerQuietly(ComEvent::GAME_SOCKET_SEND_MESSAGE,
                                 Callback<platform::Value>::Bind(Self(), &BlackJackSocketHandler::OnSendMessage));
}

void BlackJackSocketHandler::OnDestroy() {
  StopListening();
  FrameDelayCall::removeTime(checkTime);
  checkTime.reset();
  // The manual disconnect, except that a copy that never was the session
  // leaves the registration alone.
  startSendPingPong = false;
  startupT = 0;
  CancelRetry();
  if (wgSocket) {
    retrytimes = 0;
    wgSocket->disconnect();
  }
  if (onlyone.get() == this) onlyone.reset();
  clearData();
}

void BlackJackSocketHandler::clearData() {
  ReleaseClient();
  {
    std::lock_guard lock(listLock_);
    bufferData_.Clear();
    msgData_.clear();
    queuedBytes_ = 0;
    streamBroken_ = false;
    handleStatus_ = HandleStatus::IDLE;
  }
  const auto servers = static_cast<int>(RoomData::roomServices.size());
  roomServiceIndex = servers > 0 ? platform::Random::Range(0, servers) : 0;
}

void BlackJackSocketHandler::ReleaseClient() {
  if (!wgSocket) return;
  const std::shared_ptr<WGSocketNew> client = std::move(wgSocket);
  // Forgotten first, then closed: once Closed returns nothing of the old
  // connection reaches this component any more. Never under the list lock:
  // closing waits for a delivery that may be waiting for that lock.
  client->release();
  client->Closed();
}

void BlackJackSocketHandler::CancelRetry() {
  FrameDelayCall::remove(retryCall_);
  retryCall_.reset();
}

void BlackJackSocketHandler::OnSendMessage(const platform::Value& data) {
  std::optional<std::string> text;
  if (!data.IsNull()) text = data.ToString();
  if (!wgSocket) {
    Debuger::LogError("wgSocket=null--**********-");
    renewWGSocket();
  }
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->sendString(text);
}

void BlackJackSocketHandler::renewWGSocket() {
  CancelRetry();
  ReleaseClient();
  {
    // A partial frame of the old connection must not run into the new one.
    std::lock_guard lock(listLock_);
    bufferData_.Clear();
    streamBroken_ = false;
  }
  wgSocket = std::make_shared<WGSocketNew>(std::shared_ptr<WGISocket>(Self()));
  wgSocket->socketName = "gameSocket";
  connectToServer();
}

void BlackJackSocketHandler::connectToServer() {
  const auto& servers = RoomData::roomServices;
  if (servers.empty()) {
    retryCall_ = FrameDelayCall::Add(FrameDelayCall::DelayCall::Bind(Self(), &BlackJackSocketHandler::connectToServer),
                                     300, Self(), false);
    return;
  }
  // The list may have shrunk since the index was drawn.
  if (roomServiceIndex < 0 || static_cast<std::size_t>(roomServiceIndex) >= servers.size()) roomServiceIndex = 0;
  const std::shared_ptr<RoomServiceInfo> server = servers[static_cast<std::size_t>(roomServiceIndex)];
  const std::shared_ptr<WGSocketNew> client = wgSocket;
  if (!server || !client) return;
  Debuger::Log("##########################" + server->ipAddress + ":" + std::to_string(server->port) +
               "##############################################");
  client->connect(server->ipAddress, server->port);
  Debuger::Log("connect to:" + server->ipAddress);
}

void BlackJackSocketHandler::connectServer() { connectToServer(); }

void BlackJackSocketHandler::receiveData(const platform::ByteVector& data) {
  {
    std::lock_guard lock(listLock_);
    receivedBytes_ += data.size();
    if (streamBroken_) return;  // the rest of a broken stream means nothing
    const std::size_t before = msgData_.size();
    const FrameCutter::Result result = bufferData_.Append(data, msgData_);
    for (std::size_t i = before; i < msgData_.size(); ++i) queuedBytes_ += msgData_[i].size();
    if (result.broken || queuedBytes_ > kMaxQueuedBytes) {
      platform::Log::Error(result.broken ? "game frame length " + std::to_string(result.badLength) +
                                               " is out of range; dropping the connection"
                                         : std::string("too many game frames waiting; dropping the connection"));
      bufferData_.Clear();
      msgData_.clear();
      queuedBytes_ = 0;
      streamBroken_ = true;
      handleStatus_ = HandleStatus::IDLE;
    }
    received_.notify_all();
  }
}

bool BlackJackSocketHandler::StreamBroken() const {
  // Stays up until the session data is cleared, so the rest of the stream
  // is dropped too.
  std::lock_guard lock(listLock_);
  return streamBroken_;
}

void BlackJackSocketHandler::LateUpdate() {
  const auto delta = static_cast<float>(platform::Time::deltaTime());
  recordDelta += delta;
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) {
    // A broken stream ends its connection here, on the main thread, and the
    // hand-off below reports the drop.
    if (StreamBroken() && client->connected()) client->disconnect();
    client->onUpdate(delta);
  }
  if (startupT != 0 && GetDeltaDiff() > 1 && pendingMessages() > 1) return;
  if (pendingMessages() > 0) HandleFirstFrame();

  if (!startSendPingPong) return;
  pingtime += delta;
  if (pingpongTimer > 0) {
    pingpongTimer -= delta;
  } else {
    pingtime = 0;
    pingpongTimer = PINGPONGTIME;
    receivePongTimer = 0;
    SendPing();
  }
  if (pingtime > 10 && receivePongTimer == 0) {
    receivePongTimer = 1;
    ++pingTimeoutTimes;
    Debuger::LogWarning("################超时未收到时间ping返回:::" + std::to_string(pingTimeoutTimes));
    if (pingTimeoutTimes >= 2) {
      Debuger::LogWarning("################超时未收到时间ping两次:干");
      if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->disconnect();
    }
  }
}

void BlackJackSocketHandler::OnUpdate(float /*delta*/) {
  {
    std::lock_guard lock(listLock_);
    if (handleStatus_ != HandleStatus::IDLE || msgData_.empty()) return;
  }
  HandleFirstFrame();
  std::lock_guard lock(listLock_);
  handleStatus_ = HandleStatus::HANDLING;
}

void BlackJackSocketHandler::SendPing() {
  const std::shared_ptr<WGSocketNew> client = wgSocket;
  if (!client) return;
  const std::string ping = "01PING" + std::to_string(Vorno::Game::HallInfo::instance()->systime());
  Debuger::Log("#################Send Data:" + ping);
  client->sendString(ping + '\0');
}

void BlackJackSocketHandler::HandleFirstFrame() {
  platform::ByteVector frame;
  {
    // Taken off before it is handled, so that whatever the listeners do to
    // the queue (a manual disconnect empties it) leaves the next frame alone.
    std::lock_guard lock(listLock_);
    if (msgData_.empty()) return;
    frame = std::move(msgData_.front());
    msgData_.pop_front();
    queuedBytes_ -= frame.size();
    handleStatus_ = msgData_.empty() ? HandleStatus::IDLE : HandleStatus::HANDLING;
  }
  constexpr std::string_view kPong = "_pong";
  if (frame.size() >= kPong.size() && std::memcmp(frame.data(), kPong.data(), kPong.size()) == 0) {
    receivePongTimer = Vorno::Game::HallInfo::instance()->systime();
    pingTimeoutTimes = 0;
    return;
  }
  std::string text;
  text.reserve(frame.size());
  utf8::replace_invalid(frame.begin(), frame.end(), std::back_inserter(text));
  if (Utf16Length(text) < 10) return;
  std::int32_t cmd = 0;
  // A head that parses is nine ASCII characters, so it is the first nine bytes.
  const std::string_view head = std::string_view(text).substr(0, 9);
  bool ascii = true;
  for (const char c : head) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii || !ParseHead(head, cmd)) {
    Debuger::log("read head error");
    Debuger::log("the command number is not a number: " + std::string(ascii ? head : "(not ASCII)"));
    return;
  }
  platform::ValueDict message;
  message.Set("cmd", platform::Value(cmd));
  message.Set("body", platform::Value(text.substr(9)));
  net_bus::BroadcastSafely(ComEvent::GAME_SOCKET_RECIVE_MESSAGE, platform::Value(std::move(message)));
}

void BlackJackSocketHandler::socketConnected() {
  Debuger::LogError("-------Socket Connected!");
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->sendString(pkeyStr);
  // Each connection starts its supervision afresh: its first ping comes a
  // full interval after it, and misses of an earlier one do not count.
  pingpongTimer = PINGPONGTIME;
  pingtime = 0;
  pingTimeoutTimes = 0;
  receivePongTimer = -1;
  startSendPingPong = true;
  CheckTime();
}

void BlackJackSocketHandler::scoketDiconnected() {
  const auto servers = static_cast<std::int32_t>(RoomData::roomServices.size());
  roomServiceIndex += 1;
  if (roomServiceIndex >= servers) roomServiceIndex = 0;
  Debuger::log("Socket Fail Connect");
  Debuger::log(kBanner);
  Debuger::log(kBanner);
  retrytimes += 1;
  if (retrytimes < MAX_RETRY_TIMES) {
    onlyone.reset();
    net_bus::BroadcastSafely(ComEvent::GAME_SOCKET_RECONNET);
  } else {
    Debuger::Log("retrytimes******" + std::to_string(retrytimes));
    retrytimes = 0;
    startSendPingPong = false;
    net_bus::BroadcastSafely(ComEvent::GAME_SOCKET_QUITGAME);
  }
}

void BlackJackSocketHandler::OnManualDisconnect() {
  startSendPingPong = false;
  startupT = 0;
  Debuger::Log(kBanner);
  Debuger::Log("###################### dis connect     sockethandler manual#########################");
  Debuger::Log(kBanner);
  CancelRetry();
  if (wgSocket) {
    retrytimes = 0;
    wgSocket->disconnect();
  }
  onlyone.reset();
  clearData();
}

double BlackJackSocketHandler::GetDeltaDiff() const {
  return (platform::Time::realtimeSinceStartup() - startupT) - (recordDelta - deltaT);
}

void BlackJackSocketHandler::CheckTime() {
  const double gap = GetDeltaDiff();
  if (startupT != 0 && gap > 1 && (gap > 10 || (gap > 8 && pendingMessages() >= 2))) {
    Debuger::LogError("####deltaDiff:" + platform::Value(gap).ToString());
    Debuger::LogError("______________@CheckTime 游戏进入后台时间比对0.5秒扫描检查");
    {
      std::lock_guard lock(listLock_);
      bufferData_.Clear();
      msgData_.clear();
      queuedBytes_ = 0;
      handleStatus_ = HandleStatus::IDLE;
    }
    if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->disconnect();
  }
  startupT = platform::Time::realtimeSinceStartup();
  deltaT = recordDelta;
  checkTime = FrameDelayCall::AddTime(FrameDelayCall::DelayCall::Bind(Self(), &BlackJackSocketHandler::CheckTime),
                                      0.5f, Self(), true);
}

void BlackJackSocketHandler::testBreak() {
  if (const std::shared_ptr<WGSocketNew> client = wgSocket) client->disconnect();
}

void BlackJackSocketHandler::reAwake() {
  if (onlyone) return;
  retrytimes = 0;
  OnManualDisconnect();
  onlyone = Self();
  registered_ = true;
  StartListening();
}

std::size_t BlackJackSocketHandler::pendingMessages() const {
  std::lock_guard lock(listLock_);
  return msgData_.size();
}

std::size_t BlackJackSocketHandler::bufferedBytes() const {
  std::lock_guard lock(listLock_);
  return bufferData_.buffered();
}

std::uint64_t BlackJackSocketHandler::receivedBytes() const {
  std::lock_guard lock(listLock_);
  return receivedBytes_;
}

bool BlackJackSocketHandler::WaitForReceived(std::uint64_t total, std::chrono::milliseconds limit) const {
  std::unique_lock lock(listLock_);
  return received_.wait_for(lock, limit, [&] { return receivedBytes_ >= total; });
}

BlackJackSocketHandler::HandleStatus BlackJackSocketHandler::handleStatus() const {
  std::lock_guard lock(listLock_);
  return handleStatus_;
}
