#include "platform/net/TcpSocket.h"

#include <asio/dispatch.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {
namespace {

// Every I/O thread of the process. A thread cannot join itself, so when the
// last user of an I/O thread is one of its own handlers the thread is handed
// over here and joined by the next hand-over or at exit. At exit every
// context still running is stopped and its thread waited for before the
// library's statics that handlers use (the error categories) are destroyed:
// this object is made after them and before the first thread starts, so it
// is destroyed before them.
class IoThreads {
 public:
  static constexpr std::chrono::seconds kExitGrace{2};

  static IoThreads& Instance() {
    static IoThreads threads;
    return threads;
  }

  // Counts a thread in; `Ended` counts it out when its context has stopped.
  void Started(const std::shared_ptr<asio::io_context>& context) {
    std::lock_guard lock(mutex_);
    ++running_;
    std::erase_if(contexts_, [](const auto& weak) { return weak.expired(); });
    contexts_.push_back(context);
  }
  void Ended() {
    std::lock_guard lock(mutex_);
    --running_;
    ended_.notify_all();
  }

  void Adopt(std::thread thread) {
    std::vector<std::thread> finished;
    {
      std::lock_guard lock(mutex_);
      finished.swap(adopted_);
      adopted_.push_back(std::move(thread));
    }
    for (std::thread& done : finished) done.join();
  }

  ~IoThreads() {
    std::vector<std::thread> left;
    {
      std::unique_lock lock(mutex_);
      const auto allEnded = [this] { return running_ == 0; };
      // Sockets closed just before the exit finish their close on their
      // thread, which then ends by itself. A socket still open holds its
      // thread: after a grace period its context is stopped, which ends the
      // thread once the handler under way (if any) has returned.
      if (!ended_.wait_for(lock, kExitGrace, allEnded)) {
        for (const auto& weak : contexts_) {
          if (auto context = weak.lock()) context->stop();
        }
        ended_.wait(lock, allEnded);
      }
      left.swap(adopted_);
    }
    for (std::thread& thread : left) thread.join();
  }

 private:
  IoThreads() {
    (void)asio::error::get_misc_category();
    (void)asio::error::get_netdb_category();
    (void)asio::error::get_addrinfo_category();
    (void)asio::system_category();
  }
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
  std::vector<std::weak_ptr<asio::io_context>> contexts_;
  std::vector<std::thread> adopted_;
};

// An io_context run by one thread until the last user lets go. The thread
// shares the context, so the last user may be a handler on that very thread:
// the thread is then handed over to IoThreads and ends after the handler
// returns.
class IoThread {
 public:
  IoThread() : context_(std::make_shared<asio::io_context>(1)), work_(asio::make_work_guard(*context_)) {
    IoThreads& threads = IoThreads::Instance();
    threads.Started(context_);
    thread_ = std::thread([context = context_, &threads]() mutable {
      for (;;) {
        try {
          context->run();
          break;
        } catch (const std::exception& error) {
          Log::Error(std::string("TCP I/O thread: ") + error.what());
        } catch (...) {
          Log::Error("TCP I/O thread: unknown exception");
        }
      }
      context.reset();  // the context's own teardown, before the count says "ended"
      threads.Ended();
    });
  }
  ~IoThread() {
    work_.reset();
    context_->stop();
    if (thread_.get_id() == std::this_thread::get_id()) {
      IoThreads::Instance().Adopt(std::move(thread_));
    } else {
      thread_.join();
    }
  }
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  asio::io_context& context() { return *context_; }

 private:
  std::shared_ptr<asio::io_context> context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

// The engine's I/O thread, made on first use and let go of with the engine;
// sockets still open then keep it running until they close.
struct EngineIoThread {
  std::shared_ptr<IoThread> thread;
};

std::shared_ptr<IoThread> CurrentIoThread() {
  Engine* engine = Engine::Current();
  if (!engine) return std::make_shared<IoThread>();
  EngineIoThread& slot = engine->Service<EngineIoThread>();
  if (!slot.thread) slot.thread = std::make_shared<IoThread>();
  return slot.thread;
}

template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& error) {
    Log::Error(std::string("TCP ") + what + " handler: " + error.what());
  } catch (...) {
    Log::Error(std::string("TCP ") + what + " handler: unknown exception");
  }
}

// The two outcomes callers test for, in the standard library's terms: a
// closed socket's operations are cancelled, and the end of the stream is a
// read of nothing.
std::error_code Normalized(std::error_code error) {
  if (error == asio::error::operation_aborted) return std::make_error_code(std::errc::operation_canceled);
  if (error == asio::error::eof) return {};
  return error;
}

const std::error_code kCancelled = std::make_error_code(std::errc::operation_canceled);

asio::ip::address ToAsio(const IpAddress& address) { return asio::ip::make_address(address.text); }

}  // namespace

struct TcpSocket::Impl : std::enable_shared_from_this<Impl> {
  explicit Impl(std::shared_ptr<IoThread> thread) : io(std::move(thread)), socket(io->context()) {}

  // Declared first, so the socket goes before its context.
  std::shared_ptr<IoThread> io;
  asio::ip::tcp::socket socket;

  mutable std::mutex mutex;  // guards what follows
  bool closed = false;
  bool writeActive = false;                  // a write chain runs on the I/O thread
  std::vector<std::vector<std::uint8_t>> queued;  // sends waiting for the next write
  SendFailureHandler onSendFailure;
  bool connected = false;

  // I/O thread only: the buffers of the write in flight.
  std::vector<std::vector<std::uint8_t>> writing;

  bool IsClosed() const {
    std::lock_guard lock(mutex);
    return closed;
  }

  void StartWrite() {
    {
      std::lock_guard lock(mutex);
      if (closed || queued.empty()) {
        writeActive = false;
        return;
      }
      writing.swap(queued);
    }
    // Everything queued goes out in one write: whole, in order, and with one
    // call for a burst of small sends.
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(writing.size());
    for (const auto& bytes : writing) buffers.emplace_back(asio::buffer(bytes));
    asio::async_write(socket, buffers, [self = shared_from_this()](std::error_code error, std::size_t) {
      self->writing.clear();
      if (!error) {
        self->StartWrite();
        return;
      }
      SendFailureHandler handler;
      {
        std::lock_guard lock(self->mutex);
        self->writeActive = false;
        self->queued.clear();
        if (self->closed) return;
        handler = self->onSendFailure;
      }
      if (handler) Guarded("send failure", [&] { handler(Normalized(error)); });
    });
  }
};

std::shared_ptr<TcpSocket> TcpSocket::Open(const IpAddress& family) {
  auto impl = std::make_shared<Impl>(CurrentIoThread());
  // Nothing else can reach the socket yet, so it is set up here, off the I/O thread.
  impl->socket.open(family.v6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4());
  impl->socket.set_option(asio::ip::tcp::no_delay(true));
  return std::shared_ptr<TcpSocket>(new TcpSocket(std::move(impl)));
}

TcpSocket::TcpSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::AsyncConnect(const IpAddress& address, std::uint16_t port, ConnectHandler done) {
  const asio::ip::tcp::endpoint endpoint(ToAsio(address), port);
  asio::dispatch(impl_->io->context(), [self = impl_, endpoint, done = std::move(done)]() mutable {
    if (self->IsClosed()) {
      asio::post(self->io->context(), [done = std::move(done)] {
        Guarded("connect", [&] { done(kCancelled); });
      });
      return;
    }
    self->socket.async_connect(endpoint, [self, done = std::move(done)](std::error_code error) {
      {
        std::lock_guard lock(self->mutex);
        error = Normalized(error);
        if (!error && self->closed) error = kCancelled;
        if (!error) self->connected = true;
      }
      Guarded("connect", [&] { done(error); });
    });
  });
}

void TcpSocket::AsyncReceive(std::span<std::uint8_t> buffer, ReceiveHandler done) {
  asio::dispatch(impl_->io->context(), [self = impl_, buffer, done = std::move(done)]() mutable {
    if (self->IsClosed()) {
      asio::post(self->io->context(), [done = std::move(done)] {
        Guarded("receive", [&] { done(0, kCancelled); });
      });
      return;
    }
    self->socket.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                 [self, done = std::move(done)](std::error_code error, std::size_t bytes) {
                                   Guarded("receive", [&] { done(bytes, Normalized(error)); });
                                 });
  });
}

void TcpSocket::Send(std::span<const std::uint8_t> bytes) {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed) return;
    impl_->queued.emplace_back(bytes.begin(), bytes.end());
    if (impl_->writeActive) return;  // the running chain takes it with its next write
    impl_->writeActive = true;
  }
  asio::dispatch(impl_->io->context(), [self = impl_] { self->StartWrite(); });
}

void TcpSocket::SetSendFailureHandler(SendFailureHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->onSendFailure = std::move(handler);
}

void TcpSocket::Close() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed) return;
    impl_->closed = true;
    impl_->connected = false;
    impl_->queued.clear();
    impl_->onSendFailure = nullptr;
  }
  // The socket itself is touched on the I/O thread only.
  asio::dispatch(impl_->io->context(), [self = impl_] {
    std::error_code ignored;
    self->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    self->socket.close(ignored);
  });
}

bool TcpSocket::IsConnected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connected && !impl_->closed;
}

bool TcpSocket::IsClosed() const { return impl_->IsClosed(); }

}  // namespace platform
