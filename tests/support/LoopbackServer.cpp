#include "support/LoopbackServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackSocket.h"

namespace support {

struct LoopbackServer::Loop {
  struct Connection {
    std::string pending;   // bytes the handler has not consumed
    bool closing = false;  // shut down by the server
  };

  LoopbackServer& server;
  std::string name;
  bool closeOnAccept;
  BytesHandler handler;
  int listeners[2] = {-1, -1};  // IPv4, IPv6
  std::uint16_t ports[2] = {0, 0};
  int wake[2] = {-1, -1};
  std::thread thread;

  // Touched by the server thread only.
  std::map<int, Connection> connections;  // by descriptor
  int newest = -1;                        // the last accepted, while open

  // Under the server's lock.
  bool stopping = false;
  int acceptedCount = 0;
  int closedByClientCount = 0;
  std::vector<std::function<void()>> commands;
  std::uint64_t commandsQueued = 0;
  std::uint64_t commandsDone = 0;

  Loop(LoopbackServer& owner, std::string serverName, bool closeAtOnce, BytesHandler bytes)
      : server(owner), name(std::move(serverName)), closeOnAccept(closeAtOnce), handler(std::move(bytes)) {}

  void Wake() const {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
  }

  // Runs `command` on the server thread and waits until it has run.
  void Run(std::function<void()> command) {
    std::unique_lock lock(server.mutex_);
    commands.push_back(std::move(command));
    const std::uint64_t ticket = ++commandsQueued;
    Wake();
    server.changed_.wait_for(lock, kWait, [&] { return commandsDone >= ticket || stopping; });
  }

  void Drop(int fd, bool byClient) {
    ::close(fd);
    connections.erase(fd);
    if (fd == newest) newest = -1;
    if (byClient) server.Update([&] { ++closedByClientCount; });
  }

  void Accept(int listener) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    server.Update([&] { ++acceptedCount; });
    if (closeOnAccept) {
      ::close(fd);
      return;
    }
    connections[fd] = Connection{};
    newest = fd;
  }

  void Read(int fd) {
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    Connection& connection = connections[fd];
    if (n <= 0) {
      Drop(fd, !connection.closing);
      return;
    }
    connection.pending.append(buffer, static_cast<std::size_t>(n));
    if (!handler(fd, connection.pending)) Drop(fd, false);
  }

  void Serve() {
    for (;;) {
      if (server.Locked([&] { return stopping; })) return;
      std::vector<pollfd> polled;
      polled.push_back({wake[0], POLLIN, 0});
      for (int listener : listeners) {
        if (listener >= 0) polled.push_back({listener, POLLIN, 0});
      }
      const std::size_t firstConnection = polled.size();
      for (const auto& [fd, connection] : connections) polled.push_back({fd, POLLIN, 0});
      if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return;

      if (polled[0].revents & POLLIN) {
        char drain[64];
        [[maybe_unused]] const ssize_t n = ::read(wake[0], drain, sizeof drain);
      }
      for (std::size_t i = 1; i < firstConnection; ++i) {
        if (polled[i].revents & POLLIN) Accept(polled[i].fd);
      }
      for (std::size_t i = firstConnection; i < polled.size(); ++i) {
        if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(polled[i].fd);
      }

      std::vector<std::function<void()>> due;
      server.Locked([&] { due.swap(commands); });
      for (auto& command : due) command();
      if (!due.empty()) server.Update([&] { commandsDone += due.size(); });
    }
  }
};

LoopbackServer::LoopbackServer(std::string name, bool closeOnAccept, BytesHandler handler)
    : loop_(std::make_unique<Loop>(*this, std::move(name), closeOnAccept, std::move(handler))) {
  Loop& loop = *loop_;
  if (::pipe2(loop.wake, O_CLOEXEC | O_NONBLOCK) != 0) FailCall(loop.name, "pipe");
  loop.listeners[0] = ListenOnLoopback(loop.name, false, loop.ports[0]);
  loop.listeners[1] = ListenOnLoopback(loop.name, true, loop.ports[1]);
  loop.thread = std::thread([&loop] { loop.Serve(); });
}

LoopbackServer::~LoopbackServer() {
  Update([this] { loop_->stopping = true; });
  loop_->Wake();
  loop_->thread.join();
  for (const auto& [fd, connection] : loop_->connections) ::close(fd);
  for (int fd : loop_->listeners) {
    if (fd >= 0) ::close(fd);
  }
  ::close(loop_->wake[0]);
  ::close(loop_->wake[1]);
}

std::uint16_t LoopbackServer::port() const { return loop_->ports[0]; }
std::uint16_t LoopbackServer::port6() const { return loop_->ports[1]; }

int LoopbackServer::accepted() const {
  return Locked([this] { return loop_->acceptedCount; });
}

int LoopbackServer::closedByClient() const {
  return Locked([this] { return loop_->closedByClientCount; });
}

bool LoopbackServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
  return WaitFor(limit, [&] { return loop_->acceptedCount >= count; });
}

bool LoopbackServer::WaitForClosedByClient(int count, std::chrono::milliseconds limit) const {
  return WaitFor(limit, [&] { return loop_->closedByClientCount >= count; });
}

bool LoopbackServer::Send(std::string_view bytes) {
  bool sent = false;
  const std::string copy(bytes);
  loop_->Run([&] {
    if (loop_->newest >= 0 && !loop_->connections[loop_->newest].closing) sent = WriteAll(loop_->newest, copy);
  });
  return sent;
}

void LoopbackServer::CloseConnections() {
  loop_->Run([this] {
    for (auto& [fd, connection] : loop_->connections) {
      connection.closing = true;
      ::shutdown(fd, SHUT_RDWR);
    }
  });
}

void LoopbackServer::Refuse() {
  loop_->Run([this] {
    for (int& fd : loop_->listeners) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  });
}

}  // namespace support
