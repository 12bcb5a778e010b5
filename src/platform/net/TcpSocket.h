#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <system_error>

#include "platform/net/IpAddress.h"

namespace platform {

// One TCP connection whose completions run on an I/O thread: the engine's
// (one thread serves every socket made while that engine is current), or a
// thread of its own for a socket made with no engine. The thread lives as
// long as any socket that uses it.
//
// Open belongs to the main thread (it may make the engine's I/O thread);
// any thread may call the other members. Handlers run on the I/O thread,
// never inside the call that starts them; what they throw is logged and
// swallowed. A socket closes when its last holder lets go.
class TcpSocket {
 public:
  // Operations of a closed socket end with std::errc::operation_canceled.
  using ConnectHandler = std::function<void(std::error_code)>;
  // `bytes` were read into the buffer; 0 bytes with no error: the peer closed.
  using ReceiveHandler = std::function<void(std::size_t bytes, std::error_code)>;
  using SendFailureHandler = std::function<void(std::error_code)>;

  // A stream socket of the address's family, Nagle's algorithm off, so small
  // frames leave at once. Throws std::system_error when the system refuses.
  static std::shared_ptr<TcpSocket> Open(const IpAddress& family);

  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Starts connecting; `done` gets the outcome.
  void AsyncConnect(const IpAddress& address, std::uint16_t port, ConnectHandler done);
  // Starts one read of up to buffer.size() bytes into `buffer`, which must
  // stay valid until `done` has run.
  void AsyncReceive(std::span<std::uint8_t> buffer, ReceiveHandler done);
  // Queues a copy of the bytes. Sends reach the wire whole and in the order
  // of the calls, from whichever threads they come. Ignored once closed.
  void Send(std::span<const std::uint8_t> bytes);
  // Called on the I/O thread when a write fails; the queue is dropped then.
  void SetSendFailureHandler(SendFailureHandler handler);
  // Closes now for every caller: sends after it are ignored, IsConnected
  // reads false, and pending operations end as cancelled. Safe
  // twice and from a handler.
  void Close();

  // Connected and not closed.
  bool IsConnected() const;
  bool IsClosed() const;

 private:
  struct Impl;
  explicit TcpSocket(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
