#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>

#include "platform/runtime/Value.h"

namespace platform {
class TcpSocket;
}

// The receive buffer of one transporter, reused for every read.
struct StateObject {
  static constexpr std::size_t BufferSize = 1024;
  std::array<std::uint8_t, BufferSize> buffer{};
};

enum class TransportState : std::int32_t { readHead = 1, readBody = 2, closed = 3 };

// The receive loop and the sends of one connected socket. Every read of at
// least one byte goes to messageProcesser as a fresh copy, on the I/O thread;
// the peer closing, a socket error, a failed send, or an exception out of
// messageProcesser calls onDisconnect there instead, and the loop ends.
//
// close() only marks the transporter closed (the socket is its client's to
// close), but it is a fence: once it returns, messageProcesser is not running
// and is never called again. It may be called from inside messageProcesser.
class Transporter : public std::enable_shared_from_this<Transporter> {
 public:
  using MessageProcesser = std::function<void(const platform::ByteVector&)>;
  using DisconnectHandler = std::function<void()>;

  Transporter(std::shared_ptr<platform::TcpSocket> socket, MessageProcesser messageProcesser,
              DisconnectHandler onDisconnect);

  // Starts the receive loop.
  void start();
  // Queues the bytes as one write; whole and in call order. Nothing once closed.
  void send(std::span<const std::uint8_t> buffer);
  void close();

  TransportState transportState() const { return transportState_.load(std::memory_order_acquire); }

 private:
  void Receive();
  void Received(std::size_t bytes, std::error_code error);
  void Disconnect();

  std::shared_ptr<platform::TcpSocket> socket_;
  MessageProcesser messageProcesser_;
  DisconnectHandler onDisconnect_;
  StateObject stateObject_;
  std::atomic<TransportState> transportState_{TransportState::readHead};
  // Held while messageProcesser runs and while closing; recursive because
  // the owner may close from inside messageProcesser.
  std::recursive_mutex deliverLock_;
};
