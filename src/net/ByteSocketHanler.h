#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/ChatPackCutter.h"
#include "net/NDataPack.h"
#include "net/ReceiveQueue.h"
#include "net/WGISocket.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

class WGSocketNew;

// The client's binary session with a chat server. On "ComEvent::GAME_CHAT_CONNECTSOCKET"
// it makes a new client and connects it to a random entry of RoomData.chatServices;
// it sends the packs the scripts broadcast ("ComEvent::GAME_CHAT_LUA_SEND_DATA"),
// cuts received bytes into packs on the I/O thread and, after each frame's
// update, broadcasts at most one of them as "ComEvent::GAME_CHAT_LUA_RECEIVE_DATA".
// It tells the scripts when the connection is up ("ComEvent::GAME_CHAT_SENDCHATLOGIN",
// so they log in) and when it drops or cannot be made
// ("ComEvent::GAME_CHAT_SENDSOCKET_DISCONNECT"). It never reconnects by itself.
//
// One component is the session: the first one made while none is; it stays
// across scene loads, and a later one destroys its own object at once.
// Main thread, except receiveData.
class ByteSocketHanler : public platform::GameBehaviour, public WGISocket {
  PLATFORM_CLASS("ByteSocketHanler")

 public:
  enum class HandleStatus : std::int32_t { IDLE = 0, HANDLING = 1 };

  // A server that lets packs pile up for delivery beyond either bound has
  // broken the connection, as a header that cannot be framed has: packs
  // costing more than this many bytes (each counted with its header and
  // bookkeeping, ChatPackCutter::Cost), or more packs than this.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxQueuedPacks = std::size_t{1} << 16;

  // The object of the session, or none (a destroyed one reads as none).
  static platform::Handle<platform::GameObject> onlyone;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // WGISocket.
  void receiveData(const platform::ByteVector& data) override;
  void socketConnected() override;
  void scoketDiconnected() override;
  void socketConnectFail() override {}

  // Replaces the client and connects it to a drawn chat server; blocks for
  // at most the client's time-out. An unresolvable host throws to the caller.
  void connectServer();
  // Sends the pack's frame; without a client, or when the send fails, the
  // pack is lost (and the failure logged).
  void send(const std::shared_ptr<NDataPack>& pack);
  // Closes and forgets the client; nothing is reported.
  void disconnectServer();
  // Stored only.
  void SetAllowConnect(bool active) { allowConnect = active; }
  // Drops the connection as if the server had closed it, so the drop is reported.
  void testBreak();
  // Queues a pack for delivery as if it had been received.
  void onReceive(const std::shared_ptr<NDataPack>& pack);

  // The bus listeners.
  void OnConnectRequest();
  void OnSendData(const platform::Value& data);

  // Packs waiting for delivery, what they cost as the bound counts it, and
  // received bytes not yet cut into one.
  std::size_t pendingPacks() const { return queue_.Size(); }
  std::size_t pendingCost() const { return queue_.Cost(); }
  std::size_t bufferedBytes() const { return queue_.Buffered(); }
  // Bytes received since the component was made, and a bounded wait until
  // `total` of them have come, for tests and tools that must know the I/O
  // thread has handed bytes over before they step a frame.
  std::uint64_t receivedBytes() const { return queue_.Received(); }
  bool WaitForReceived(std::uint64_t total, std::chrono::milliseconds limit) const {
    return queue_.WaitForReceived(total, limit);
  }
  HandleStatus handleStatus() const { return handleStatus_; }

  std::shared_ptr<WGSocketNew> wgSocket;
  std::int32_t roomServiceIndex = 0;
  bool isConnected = false;
  bool disconnectManal = false;
  bool allowConnect = true;

  // For a host-side chat handler; the session itself reports over the bus only.
  platform::MulticastDelegate<void()> onSocketConnect;
  platform::MulticastDelegate<void()> onSocketDisconnect;
  platform::MulticastDelegate<void(std::shared_ptr<NDataPack>)> OnReceive;

 private:
  std::shared_ptr<ByteSocketHanler> Self();
  void renewWGSocket();
  void ReleaseClient();
  void StartListening();
  void StopListening();
  void ReportDrop();

  // The receive buffer and the packs waiting for delivery, under the one
  // list lock.
  ReceiveQueue<ChatPackCutter> queue_{{kMaxQueuedBytes, kMaxQueuedPacks}};
  HandleStatus handleStatus_ = HandleStatus::IDLE;  // main thread

  bool registered_ = false;
  bool listening_ = false;
};
