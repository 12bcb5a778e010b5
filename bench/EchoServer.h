#pragma once

// A loopback server for the session benchmarks: one connection at a time on
// 127.0.0.1, each message the client sends answered at once by the owner's
// rule. It stays out of the measured path's way: blocking reads and writes on
// its own thread, no framing of its own. Beside it, the benchmarks' floor:
// the same request and reply over a plain blocking socket.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

class EchoServer {
 public:
  // Takes the next whole message off the front of `pending` and appends its
  // answer to `reply`; false when `pending` holds no whole message yet.
  using Answer = std::function<bool(std::string& pending, std::string& reply)>;

  explicit EchoServer(Answer answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("echo server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~EchoServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    const int current = current_.exchange(-1);
    if (current >= 0) ::shutdown(current, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void Serve() {
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      current_ = fd;
      std::string pending;
      std::string reply;
      char buffer[4096];
      for (bool open = true; open;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        while (open && answer_(pending, reply)) {
          open = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size());
          reply.clear();
        }
      }
      current_.exchange(-1);
      ::close(fd);
    }
  }

  Answer answer_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> current_{-1};
  std::thread thread_;
};

// Each iteration sends `request` to `port` and reads `replyBytes` back over
// one plain blocking socket.
inline void RawRoundTripLoop(benchmark::State& state, std::uint16_t port, std::string_view request,
                             std::size_t replyBytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    state.SkipWithError("cannot connect");
    ::close(fd);
    return;
  }
  std::vector<char> reply(replyBytes);
  for (auto _ : state) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) break;
    std::size_t got = 0;
    while (got < replyBytes) {
      const ssize_t n = ::recv(fd, reply.data() + got, replyBytes - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    benchmark::DoNotOptimize(reply.data());
  }
  ::close(fd);
}

}  // namespace bench
