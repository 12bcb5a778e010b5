#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace support {

// The serving half the loopback test servers share: it listens on 127.0.0.1
// and on [::1] (ephemeral ports), accepts and reads on its own thread until
// destruction, and hands each connection's unconsumed bytes to the owner's
// handler, which cuts its own frames. Commands from the test thread (send,
// close, refuse) run on the server thread and are waited for.
//
// The owner's records live under this server's lock: `Update` changes them
// and wakes every waiter, `Locked` reads them, `WaitFor` waits (bounded) for
// a condition on them.
class LoopbackServer {
 public:
  static constexpr std::chrono::milliseconds kWait{10000};

  // Runs on the server thread with the bytes of connection `fd` not yet
  // consumed; it erases what it consumes and may answer with WriteAll(fd, …).
  // False drops the connection (the bytes broke the framing).
  using BytesHandler = std::function<bool(int fd, std::string& pending)>;

  // `name` prefixes error messages. With `closeOnAccept` every connection is
  // counted and closed at once.
  LoopbackServer(std::string name, bool closeOnAccept, BytesHandler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const;   // on 127.0.0.1
  std::uint16_t port6() const;  // on [::1]

  int accepted() const;
  int closedByClient() const;
  bool WaitForAccepted(int count, std::chrono::milliseconds limit) const;
  bool WaitForClosedByClient(int count, std::chrono::milliseconds limit) const;

  // Writes the bytes to the newest open connection in one write; false when
  // there is none.
  bool Send(std::string_view bytes);
  // Closes every open connection from the server's side.
  void CloseConnections();
  // Stops listening: later connects are refused.
  void Refuse();

  template <class Change>
  void Update(Change&& change) {
    std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
  }
  template <class Read>
  auto Locked(Read&& read) const {
    std::lock_guard lock(mutex_);
    return read();
  }
  template <class Predicate>
  bool WaitFor(std::chrono::milliseconds limit, Predicate predicate) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, predicate);
  }

 private:
  struct Loop;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::unique_ptr<Loop> loop_;
};

}  // namespace support
