#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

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

// The receive loop and the sends of one connected socket. Started with
// start(), every read of at least one byte goes to messageProcesser as a
// fresh copy (raw mode: the owner frames the stream). Started with
// startWithHead(n), messageProcesser gets whole packs instead: an n-byte
// head whose first four bytes are the body's length (32-bit little-endian),
// then that many body bytes, handed over together, head included. Either
// way it runs on the I/O thread; the peer closing, a socket error, an
// exception out of messageProcesser, or (length-prefixed) a body length
// below 0 or above kMaxBodyLength calls onDisconnect there instead, and the
// loop ends. A failed write goes to onSendFailed when one is given, else to
// onDisconnect.
//
// close() only marks the transporter closed (the socket is its client's to
// close), but it is a fence: once it returns, messageProcesser is not running
// and is never called again. It may be called from inside messageProcesser.
class Transporter : public std::enable_shared_from_this<Transporter> {
 public:
  using MessageProcesser = std::function<void(const platform::ByteVector&)>;
  using DisconnectHandler = std::function<void()>;
  using SendFailureHandler = std::function<void(std::error_code)>;

  // The largest body a length-prefixed pack may announce.
  static constexpr std::int32_t kMaxBodyLength = 16 << 20;

  Transporter(std::shared_ptr<platform::TcpSocket> socket, MessageProcesser messageProcesser,
              DisconnectHandler onDisconnect = nullptr, SendFailureHandler onSendFailed = nullptr);

  // Starts the receive loop in raw mode.
  void start();
  // Starts the receive loop in length-prefixed mode with heads of
  // headLength bytes (at least 4, for the body length); throws
  // std::invalid_argument for less.
  void startWithHead(std::int32_t headLength);
  // Queues the bytes as one write; whole and in call order. Nothing once closed.
  void send(std::span<const std::uint8_t> buffer);
  void close();

  TransportState transportState() const { return transportState_.load(std::memory_order_acquire); }
  // 0 in raw mode, else the head's length.
  std::int32_t HeadLength() const { return headLength_; }

  // Bytes read from the socket so far, and a bounded wait until `total` of
  // them have been read and handled, answering whether they have. For tests
  // and tools that must know the I/O thread has acted.
  std::uint64_t bytesRead() const;
  bool WaitForBytesRead(std::uint64_t total, std::chrono::milliseconds limit) const;

 private:
  void Begin();
  void Receive();
  void Received(std::size_t bytes, std::error_code error);
  // Length-prefixed mode: collects packs out of the chunk and hands each
  // over; false when the stream cannot be framed.
  bool CollectPacks(std::span<const std::uint8_t> chunk);
  void Disconnect();

  std::shared_ptr<platform::TcpSocket> socket_;
  MessageProcesser messageProcesser_;
  DisconnectHandler onDisconnect_;
  SendFailureHandler onSendFailed_;
  StateObject stateObject_;
  std::atomic<TransportState> transportState_{TransportState::readHead};
  // Held while messageProcesser runs and while closing; recursive because
  // the owner may close from inside messageProcesser.
  std::recursive_mutex deliverLock_;

  // Length-prefixed mode, touched by the I/O thread only (after start).
  std::int32_t headLength_ = 0;
  std::vector<std::uint8_t> headBuffer_;
  std::vector<std::uint8_t> buffer_;  // head and body of the pack being collected
  std::size_t bufferOffset_ = 0;
  std::size_t pkgLength_ = 0;

  mutable std::mutex readLock_;
  mutable std::condition_variable readChanged_;
  std::uint64_t bytesRead_ = 0;
};
