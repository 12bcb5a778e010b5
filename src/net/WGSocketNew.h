#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "net/WGISocket.h"
#include "platform/runtime/HostObject.h"

namespace platform {
class TcpSocket;
}
class Transporter;

// What a connection attempt has left for the next hand-off. Only idle,
// connected and disconnected are ever stored; the others read as nothing.
enum class WGSocketState : std::int32_t {
  idle = 0,
  connected = 1,
  received = 2,
  disconnected = 3,
  pleaseDisconnect = 4,
  connectFail = 5,
};

// One TCP connection attempt to a server, for an owner that frames the bytes
// itself. connect blocks its caller for at most timeoutMSec while the
// connection is made; the attempt goes on after that, and whatever comes of
// it is left in `state`. The owner's after-update step calls onUpdate every
// frame, which turns the state into socketConnected or scoketDiconnected on
// the main thread. Received chunks go to the owner's receiveData on the I/O
// thread. A client connects once: owners make a new one for every attempt.
//
// Make it with std::make_shared: the connection's completions hold it.
class WGSocketNew : public platform::HostObject, public std::enable_shared_from_this<WGSocketNew> {
  PLATFORM_CLASS("WGSocketNew")

 public:
  // Counts the clients ever made; each keeps its number as `id`.
  static std::atomic<std::int32_t> socketid;

  explicit WGSocketNew(std::shared_ptr<WGISocket> owner);
  ~WGSocketNew() override;

  // Resolves the host (a name, else an IPv4 or IPv6 literal) and connects to
  // its first address. Throws "can not parse host : " + host when there is
  // no address. Errors while connecting are logged and leave the state
  // disconnected.
  void connect(std::string_view host, std::int32_t port);
  // The main-thread hand-off; `delta` is not used.
  void onUpdate(float delta);
  // Hands the bytes to the transporter; throws without one.
  void sendData(std::span<const std::uint8_t> data);
  // The same as sendData.
  void sendData2(std::span<const std::uint8_t> data) { sendData(data); }
  // Does nothing.
  void sendCallback() {}
  // Where a send's outcome lands (the transporter reports failed writes
  // here, on the I/O thread): the result is debug-logged; a failure is
  // counted in `sendfail`, debug-logged as "SendFail Disconnect", and closes
  // the connection like a drop.
  void sendArg_Completed(std::error_code result);
  // The text as UTF-8 with one NUL appended unless it ends with one. A
  // missing transporter or text is logged; nothing is sent then.
  void sendString(const std::optional<std::string>& strData);
  // Closes a made connection and leaves `disconnected` for the hand-off;
  // before the connection is made, and a second time, it does nothing more
  // than log. Any thread.
  void disconnect();
  // Closes the transporter and the socket (a connect still under way ends
  // with it) and drops both.
  void Closed();
  // Forgets the owner, so nothing more reaches it (neither received bytes nor
  // hand-off calls), and drops the socket reference. An owner that replaces
  // a client closes it first.
  void release();
  // Whether the socket is connected; with no socket, false and a log line.
  bool Connected() const;

  // Waits until there is something for the hand-off, or `limit` passes;
  // answers whether there is. For tools and tests that must know the I/O
  // thread has acted before they step a frame.
  bool WaitForReport(std::chrono::milliseconds limit) const;

  WGSocketState state() const { return state_.load(std::memory_order_acquire); }
  bool connected() const { return connected_.load(std::memory_order_acquire); }

  const std::int32_t id;
  std::string socketName;
  std::int32_t timeoutMSec = 8000;
  std::int32_t zerotimes = 0;
  std::atomic<std::int32_t> sendfail{0};

 private:
  void ConnectCompleted(std::error_code error);
  void SetState(WGSocketState state);

  std::atomic<WGSocketState> state_{WGSocketState::idle};
  std::atomic<bool> connected_{false};

  mutable std::mutex mutex_;  // guards what follows
  mutable std::condition_variable changed_;
  std::shared_ptr<platform::TcpSocket> socket_;
  std::shared_ptr<Transporter> transporter_;
  std::weak_ptr<WGISocket> owner_;
  bool connectStarted_ = false;
  bool timeoutEvent_ = false;  // set once by the connect completion, never reset
};
