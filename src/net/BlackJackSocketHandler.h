#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/FrameDelayCall.h"
#include "net/FrameCutter.h"
#include "net/WGISocket.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

class WGSocketNew;

// A received command as a host-side listener would take it: its number and body.
using GameDataHandler = platform::Delegate<void(std::int32_t msgHead, std::string msgBody)>;

// The client's session with a game server. Scripts broadcast a request text
// ("ComEvent::GAME_SOCKET_SEND_MESSAGE"); the session connects on demand to
// an entry of RoomData.roomServices, sends the text with a NUL after it, cuts
// the replies (length-prefixed frames) on the I/O thread, and after each
// frame's update broadcasts at most one of them as
// "ComEvent::GAME_SOCKET_RECIVE_MESSAGE" {cmd, body}. It pings every 20 s,
// drops the connection after two pings in a row without a pong, or after the
// app was suspended too long, and counts drops: the first four broadcast
// "ComEvent::GAME_SOCKET_RECONNET", the fifth "ComEvent::GAME_SOCKET_QUITGAME".
// After a drop the client is kept (sends to it are lost) until the scripts
// disconnect by hand ("ComEvent::GAME_SOCKET_DISCONNET") and send again.
//
// One component is the session: the first one made while none is, which then
// stays across scene loads. Only the session listens on the bus. Main
// thread, except receiveData.
class BlackJackSocketHandler : public platform::GameBehaviour, public WGISocket {
  PLATFORM_CLASS("BlackJackSocketHandler")

 public:
  enum class HandleStatus : std::int32_t { IDLE = 0, HANDLING = 1 };

  static constexpr float PINGPONGTIME = 20;
  static constexpr std::int32_t MAX_RETRY_TIMES = 5;
  // A server that lets more than this many bytes of frames pile up for
  // delivery has broken the connection, as a bad length does.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

  // The session, or none (a destroyed one reads as none).
  static platform::Handle<BlackJackSocketHandler> onlyone;
  // Drops counted since the last reset; kept across components.
  static std::int32_t retrytimes;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // WGISocket.
  void receiveData(const platform::ByteVector& data) override;
  void socketConnected() override;
  void scoketDiconnected() override;
  void socketConnectFail() override {}

  // The bus listeners: a request to send, and the manual disconnect (also
  // run when the component is destroyed).
  void OnSendMessage(const platform::Value& data);
  void OnManualDisconnect();

  // Present for the scripts and tools, unused by the session itself.
  // Drops the connection as if the server had closed it.
  void testBreak();
  // When no session is registered: resets the drop count, disconnects and
  // registers this component.
  void reAwake();
  // Connects the current client to the current server.
  void connectServer();
  // The real time since the last suspension check that frame times did not cover.
  double GetDeltaDiff() const;
  // A delivery step of its own: while the delivery status is IDLE it
  // handles the first waiting frame, as the after-update step does, and
  // then sets the status to HANDLING, so it delivers again only once a
  // delivery has emptied the queue.
  void OnUpdate(float delta);

  // For a host-side listener of received commands; the session itself
  // reports over the bus only and never raises it.
  platform::MulticastDelegate<void(std::int32_t, std::string)> OnReceive;

  // Frames waiting for delivery, and bytes not yet cut into one.
  std::size_t pendingMessages() const;
  std::size_t bufferedBytes() const;
  // Bytes received since the component was made; a wait until `total` of
  // them have come, or `limit` passes, answering whether they have. For
  // tests and tools that must know the I/O thread has handed bytes over
  // before they step a frame.
  std::uint64_t receivedBytes() const;
  bool WaitForReceived(std::uint64_t total, std::chrono::milliseconds limit) const;

  std::shared_ptr<WGSocketNew> wgSocket;
  std::int32_t roomServiceIndex = 0;
  // Sent first after every connection; nothing is sent while unset.
  std::optional<std::string> pkeyStr;
  bool startSendPingPong = false;
  float pingpongTimer = PINGPONGTIME;
  float pingtime = 0;
  std::int32_t pingTimeoutTimes = 0;
  std::int64_t receivePongTimer = -1;
  double startupT = 0;
  double deltaT = 0;
  double recordDelta = 0;
  std::shared_ptr<FrameDelayCall::CallTimeObj> checkTime;

  HandleStatus handleStatus() const;

 private:
  std::shared_ptr<BlackJackSocketHandler> Self();
  void clearData();
  void renewWGSocket();
  void connectToServer();
  void CheckTime();
  void SendPing();
  void HandleFirstFrame();
  void ReleaseClient();
  void CancelRetry();
  void StartListening();
  void StopListening();
  // receiveData found a length it cannot frame, or too much waiting.
  bool StreamBroken() const;

  // Guards the received bytes and frames (the list lock of the design).
  mutable std::mutex listLock_;
  mutable std::condition_variable received_;
  FrameCutter bufferData_;
  std::deque<platform::ByteVector> msgData_;
  std::size_t queuedBytes_ = 0;
  std::uint64_t receivedBytes_ = 0;
  bool streamBroken_ = false;
  HandleStatus handleStatus_ = HandleStatus::IDLE;

  // The component whose listeners are on the bus: the last one that
  // registered itself as the session and still lives.
  static platform::Handle<BlackJackSocketHandler> hearing_;
  bool registered_ = false;  // this component registered itself as the session
  bool listening_ = false;
  std::shared_ptr<FrameDelayCall::CallObj> retryCall_;
};
