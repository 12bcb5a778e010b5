#include "net/Transporter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/TcpSocket.h"

Transporter::Transporter(std::shared_ptr<platform::TcpSocket> socket, MessageProcesser messageProcesser,
                         DisconnectHandler onDisconnect, SendFailureHandler onSendFailed)
    : socket_(std::move(socket)),
      messageProcesser_(std::move(messageProcesser)),
      onDisconnect_(std::move(onDisconnect)),
      onSendFailed_(std::move(onSendFailed)) {}

void Transporter::start() { Begin(); }

void Transporter::startWithHead(std::int32_t headLength) {
  if (headLength < 4) {
    throw std::invalid_argument("a head of " + std::to_string(headLength) + " bytes cannot hold the body length");
  }
  headLength_ = headLength;
  headBuffer_.assign(static_cast<std::size_t>(headLength), 0);
  bufferOffset_ = 0;
  Begin();
}

void Transporter::Begin() {
  socket_->SetSendFailureHandler([weak = weak_from_this()](std::error_code error) {
    const auto self = weak.lock();
    if (!self || self->transportState() == TransportState::closed) return;
    if (self->onSendFailed_) {
      try {
        self->onSendFailed_(error);
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("send failure could not be handled: ") + e.what());
      }
      return;
    }
    // A write that fails ends the connection the way a failed read does.
    platform::Log::Warning("send failed: " + error.message());
    self->Disconnect();
  });
  Receive();
}

void Transporter::send(std::span<const std::uint8_t> buffer) {
  if (transportState() == TransportState::closed) return;
  socket_->Send(buffer);
}

void Transporter::close() {
  std::lock_guard lock(deliverLock_);
  transportState_.store(TransportState::closed, std::memory_order_release);
}

std::uint64_t Transporter::bytesRead() const {
  std::lock_guard lock(readLock_);
  return bytesRead_;
}

bool Transporter::WaitForBytesRead(std::uint64_t total, std::chrono::milliseconds limit) const {
  std::unique_lock lock(readLock_);
  return readChanged_.wait_for(lock, limit, [&] { return bytesRead_ >= total; });
}

void Transporter::Receive() {
  socket_->AsyncReceive(stateObject_.buffer, [self = shared_from_this()](std::size_t bytes, std::error_code error) {
    self->Received(bytes, error);
  });
}

void Transporter::Received(std::size_t bytes, std::error_code error) {
  if (transportState() == TransportState::closed) return;
  if (error || bytes < 1) {
    // The peer closed (end of stream) or the socket broke.
    Disconnect();
    return;
  }
  bool failed = false;
  {
    std::lock_guard lock(deliverLock_);
    if (transportState() == TransportState::closed) return;
    try {
      const auto* data = stateObject_.buffer.data();
      if (headLength_ == 0) {
        messageProcesser_(platform::ByteVector(data, data + bytes));
      } else {
        failed = !CollectPacks({data, bytes});
      }
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("received data could not be handled: ") + e.what());
      failed = true;
    } catch (...) {
      platform::Log::Error("received data could not be handled: unknown exception");
      failed = true;
    }
  }
  {
    std::lock_guard lock(readLock_);
    bytesRead_ += bytes;
    readChanged_.notify_all();
  }
  if (failed) {
    Disconnect();
    return;
  }
  if (transportState() != TransportState::closed) Receive();
}

bool Transporter::CollectPacks(std::span<const std::uint8_t> chunk) {
  const auto head = static_cast<std::size_t>(headLength_);
  while (!chunk.empty()) {
    if (transportState() == TransportState::closed) return true;
    std::size_t taken;
    if (transportState() == TransportState::readHead) {
      taken = std::min(head - bufferOffset_, chunk.size());
      std::memcpy(headBuffer_.data() + bufferOffset_, chunk.data(), taken);
      bufferOffset_ += taken;
      if (bufferOffset_ == head) {
        const std::uint32_t raw = static_cast<std::uint32_t>(headBuffer_[0]) |
                                  (static_cast<std::uint32_t>(headBuffer_[1]) << 8) |
                                  (static_cast<std::uint32_t>(headBuffer_[2]) << 16) |
                                  (static_cast<std::uint32_t>(headBuffer_[3]) << 24);
        const auto body = static_cast<std::int32_t>(raw);
        if (body < 0 || body > kMaxBodyLength) {
          platform::Log::Error("a pack announces a body of " + std::to_string(body) + " bytes");
          return false;
        }
        pkgLength_ = head + static_cast<std::size_t>(body);
        buffer_.assign(headBuffer_.begin(), headBuffer_.end());
        buffer_.resize(pkgLength_);
        transportState_.store(TransportState::readBody, std::memory_order_release);
      }
    } else {
      taken = std::min(pkgLength_ - bufferOffset_, chunk.size());
      std::memcpy(buffer_.data() + bufferOffset_, chunk.data(), taken);
      bufferOffset_ += taken;
    }
    chunk = chunk.subspan(taken);
    if (transportState() == TransportState::readBody && bufferOffset_ == pkgLength_) {
      platform::ByteVector pack = std::move(buffer_);
      buffer_.clear();
      bufferOffset_ = 0;
      pkgLength_ = 0;
      // A close from inside messageProcesser stays closed.
      TransportState expected = TransportState::readBody;
      transportState_.compare_exchange_strong(expected, TransportState::readHead, std::memory_order_acq_rel);
      messageProcesser_(pack);
    }
  }
  return true;
}

void Transporter::Disconnect() {
  if (!onDisconnect_) return;
  try {
    onDisconnect_();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("disconnect failed: ") + e.what());
  }
}
