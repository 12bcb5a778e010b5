#include "net/Transporter.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/TcpSocket.h"

Transporter::Transporter(std::shared_ptr<platform::TcpSocket> socket, MessageProcesser messageProcesser,
                         DisconnectHandler onDisconnect)
    : socket_(std::move(socket)),
      messageProcesser_(std::move(messageProcesser)),
      onDisconnect_(std::move(onDisconnect)) {}

void Transporter::start() {
  // A write that fails ends the connection the way a failed read does.
  socket_->SetSendFailureHandler([weak = weak_from_this()](std::error_code error) {
    const auto self = weak.lock();
    if (!self || self->transportState() == TransportState::closed) return;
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
      messageProcesser_(platform::ByteVector(data, data + bytes));
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("received data could not be handled: ") + e.what());
      failed = true;
    } catch (...) {
      platform::Log::Error("received data could not be handled: unknown exception");
      failed = true;
    }
  }
  if (failed) {
    Disconnect();
    return;
  }
  if (transportState() != TransportState::closed) Receive();
}

void Transporter::Disconnect() {
  if (!onDisconnect_) return;
  try {
    onDisconnect_();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("disconnect failed: ") + e.what());
  }
}
