#include "net/WGSocketNew.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Debuger.h"
#include "net/Transporter.h"
#include "platform/engine/Log.h"
#include "platform/net/IpAddress.h"
#include "platform/net/TcpSocket.h"

std::atomic<std::int32_t> WGSocketNew::socketid{0};

WGSocketNew::WGSocketNew(std::shared_ptr<WGISocket> owner)
    : id(socketid.fetch_add(1, std::memory_order_relaxed) + 1), owner_(std::move(owner)) {}

WGSocketNew::~WGSocketNew() {
  // Nothing else can reach the connection once its client is gone.
  std::shared_ptr<Transporter> transporter = std::move(transporter_);
  std::shared_ptr<platform::TcpSocket> socket = std::move(socket_);
  if (transporter) transporter->close();
  if (socket) socket->Close();
}

void WGSocketNew::SetState(WGSocketState state) {
  std::lock_guard lock(mutex_);
  state_.store(state, std::memory_order_release);
  changed_.notify_all();
}

void WGSocketNew::connect(std::string_view host, std::int32_t port) {
  {
    std::lock_guard lock(mutex_);
    if (connectStarted_) throw std::logic_error("a socket client connects only once; make a new one");
    connectStarted_ = true;
  }
  std::optional<platform::IpAddress> address = platform::LookUpFirstAddress(host);
  if (!address) address = platform::ParseIpAddress(host);
  if (!address) throw std::runtime_error("can not parse host : " + std::string(host));

  std::shared_ptr<platform::TcpSocket> socket = platform::TcpSocket::Open(*address);
  {
    std::lock_guard lock(mutex_);
    socket_ = socket;
  }
  zerotimes = 0;
  try {
    Debuger::Log("-----start connect server-----" + std::string(host) + ":" + std::to_string(port));
    if (port < 0 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " is out of range");
    socket->AsyncConnect(*address, static_cast<std::uint16_t>(port),
                         [self = shared_from_this()](std::error_code error) { self->ConnectCompleted(error); });
    bool signalled;
    {
      std::unique_lock lock(mutex_);
      signalled = changed_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMSec, 0)),
                                    [this] { return timeoutEvent_; });
    }
    // Timed out: the attempt goes on, and its completion is reported by a
    // later hand-off like any other.
    if (!signalled) return;
    Debuger::LogError("----------连接服务器返回---------:");
    // The completion has stored the state already; storing it again here
    // could overwrite a drop that came in between.
    if (socket->IsConnected()) {
      Debuger::Log("_____Socket链接成功_______:");
    } else {
      Debuger::Log("_____Socket链接失败_______:");
    }
  } catch (const std::exception& error) {
    Debuger::Log("-----connected fail-----");
    SetState(WGSocketState::disconnected);
    Debuger::Log(error.what());
  }
}

void WGSocketNew::ConnectCompleted(std::error_code error) {
  std::shared_ptr<platform::TcpSocket> socket;
  if (!error) {
    std::lock_guard lock(mutex_);
    socket = socket_;
    // Closed or released while the connect was completing: it counts as failed.
    if (!socket) error = std::make_error_code(std::errc::operation_canceled);
  }
  if (!error) {
    connected_.store(true, std::memory_order_release);
    std::weak_ptr<WGSocketNew> weak = weak_from_this();
    auto transporter = std::make_shared<Transporter>(
        socket,
        [weak](const platform::ByteVector& data) {
          const auto self = weak.lock();
          if (!self) return;
          std::shared_ptr<WGISocket> owner;
          {
            std::lock_guard lock(self->mutex_);
            owner = self->owner_.lock();
          }
          if (owner) owner->receiveData(data);
        },
        [weak] {
          if (const auto self = weak.lock()) self->disconnect();
        },
        [weak](std::error_code result) {
          if (const auto self = weak.lock()) self->sendArg_Completed(result);
        });
    {
      std::lock_guard lock(mutex_);
      transporter_ = transporter;
    }
    // Told once the transporter is in place, so a send right after the
    // hand-off goes out (a connect that outlasted its wait is reported by
    // the hand-off alone), and before the receive loop starts, so a drop
    // that it finds is never overwritten.
    SetState(WGSocketState::connected);
    transporter->start();
  } else {
    platform::Log::Error("socket error: " + error.message());
    SetState(WGSocketState::disconnected);
  }
  // Last, so the waiting connect sees the state and the transporter set.
  std::lock_guard lock(mutex_);
  timeoutEvent_ = true;
  changed_.notify_all();
}

void WGSocketNew::onUpdate(float /*delta*/) {
  // Taken in one step: a drop stored while this one is being reported stays
  // for the next hand-off.
  const WGSocketState state = state_.exchange(WGSocketState::idle, std::memory_order_acq_rel);
  if (state == WGSocketState::idle) return;
  std::shared_ptr<WGISocket> owner;
  {
    std::lock_guard lock(mutex_);
    owner = owner_.lock();
  }
  if (!owner) return;  // released: nobody to tell
  if (state == WGSocketState::disconnected) {
    Debuger::Log("#@@$$WGSocketState.disconnected");
    owner->scoketDiconnected();
  } else if (state == WGSocketState::connected) {
    owner->socketConnected();
  }
  if (connected() && !Connected()) {
    Debuger::LogWarning("Where socket disconned not send by function???");
    owner->scoketDiconnected();
  }
}

void WGSocketNew::sendData(std::span<const std::uint8_t> data) {
  std::shared_ptr<Transporter> transporter;
  {
    std::lock_guard lock(mutex_);
    transporter = transporter_;
  }
  if (!transporter) throw std::runtime_error("the socket is not connected");
  transporter->send(data);
}

void WGSocketNew::sendArg_Completed(std::error_code result) {
  Debuger::Log("send result: " + (result ? result.message() : std::string("Success")));
  if (!result) return;
  sendfail.fetch_add(1, std::memory_order_relaxed);
  Debuger::Log("SendFail Disconnect");
  disconnect();
}

void WGSocketNew::sendString(const std::optional<std::string>& strData) {
  try {
    if (!strData) throw std::invalid_argument("no text to send");
    std::vector<std::uint8_t> bytes(strData->begin(), strData->end());
    if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
    sendData(bytes);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("sendString: ") + error.what());
  }
}

void WGSocketNew::disconnect() {
  Debuger::Log("please disconnect!!!!!!!!!!!!!!!!!!!!!!!!!!@@@@@@");
  // One caller wins when the main thread and the I/O thread race here.
  if (!connected_.exchange(false, std::memory_order_acq_rel)) return;
  // Closed before the state tells of it, so that whoever hears of the drop
  // finds the transporter gone and a send fails (and is logged) at once.
  try {
    Closed();
  } catch (const std::exception& error) {
    Debuger::Log(std::string("Close error:::") + error.what());
  }
  SetState(WGSocketState::disconnected);
}

void WGSocketNew::Closed() {
  std::shared_ptr<Transporter> transporter;
  std::shared_ptr<platform::TcpSocket> socket;
  {
    std::lock_guard lock(mutex_);
    transporter = std::move(transporter_);
    socket = std::move(socket_);
  }
  // The transporter first: once its close returns, no received byte is on
  // its way to the owner any more.
  if (transporter) transporter->close();
  if (socket) socket->Close();
}

void WGSocketNew::release() {
  std::lock_guard lock(mutex_);
  owner_.reset();
  socket_.reset();
}

bool WGSocketNew::Connected() const {
  std::shared_ptr<platform::TcpSocket> socket;
  {
    std::lock_guard lock(mutex_);
    socket = socket_;
  }
  if (!socket) {
    platform::Log::Info("Socket NULL????################?");
    return false;
  }
  return socket->IsConnected();
}

bool WGSocketNew::WaitForReport(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return state() != WGSocketState::idle; });
}
