#include "support/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "support/LoopbackSocket.h"

namespace support {
namespace {

void Fail(const char* what) { FailCall("game server", what); }

int Listen(bool v6, std::uint16_t& port) { return ListenOnLoopback("game server", v6, port); }

}  // namespace

struct GameServer::Impl {
  struct Connection {
    std::string pending;  // bytes after the last NUL
    bool closing = false;  // shut down by the server
  };

  Options options;
  int listeners[2] = {-1, -1};  // IPv4, IPv6
  std::uint16_t ports[2] = {0, 0};
  int wake[2] = {-1, -1};
  std::thread thread;

  // Touched by the server thread only.
  std::map<int, Connection> connections;  // by descriptor; the newest is the last accepted
  int newest = -1;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::vector<std::string> texts;
  int acceptedCount = 0;
  int closedByClientCount = 0;
  std::vector<std::function<void()>> commands;
  std::uint64_t commandsQueued = 0;
  std::uint64_t commandsDone = 0;

  void Wake() const {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
  }

  // Runs `command` on the server thread and waits until it has run.
  void Run(std::function<void()> command) {
    std::unique_lock lock(mutex);
    commands.push_back(std::move(command));
    const std::uint64_t ticket = ++commandsQueued;
    Wake();
    changed.wait_for(lock, kWait, [&] { return commandsDone >= ticket || stopping; });
  }

  void Drop(int fd, bool byClient) {
    ::close(fd);
    connections.erase(fd);
    if (fd == newest) newest = -1;
    if (byClient) {
      std::lock_guard lock(mutex);
      ++closedByClientCount;
      changed.notify_all();
    }
  }

  void Accept(int listener) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
      std::lock_guard lock(mutex);
      ++acceptedCount;
      changed.notify_all();
    }
    if (options.closeOnAccept) {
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
    std::size_t end;
    while ((end = connection.pending.find('\0')) != std::string::npos) {
      std::string text = connection.pending.substr(0, end);
      connection.pending.erase(0, end + 1);
      bool answer;
      {
        std::lock_guard lock(mutex);
        answer = options.answerPings;
      }
      if (answer && text.rfind("01PING", 0) == 0) WriteAll(fd, Frame("_pong"));
      std::lock_guard lock(mutex);
      texts.push_back(std::move(text));
      changed.notify_all();
    }
  }

  void Serve() {
    for (;;) {
      std::vector<pollfd> polled;
      polled.push_back({wake[0], POLLIN, 0});
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
      }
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
      {
        std::lock_guard lock(mutex);
        due.swap(commands);
      }
      for (auto& command : due) command();
      if (!due.empty()) {
        std::lock_guard lock(mutex);
        commandsDone += due.size();
        changed.notify_all();
      }
    }
  }

  template <class Predicate>
  bool WaitFor(std::chrono::milliseconds limit, Predicate predicate) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, predicate);
  }
};

GameServer::GameServer() : GameServer(Options{}) {}

GameServer::GameServer(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.options = options;
  if (::pipe2(impl.wake, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
  impl.listeners[0] = Listen(false, impl.ports[0]);
  impl.listeners[1] = Listen(true, impl.ports[1]);
  impl.thread = std::thread([&impl] { impl.Serve(); });
}

GameServer::~GameServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    impl_->changed.notify_all();
  }
  impl_->Wake();
  impl_->thread.join();
  for (const auto& [fd, connection] : impl_->connections) ::close(fd);
  for (int fd : impl_->listeners) {
    if (fd >= 0) ::close(fd);
  }
  ::close(impl_->wake[0]);
  ::close(impl_->wake[1]);
}

std::uint16_t GameServer::port() const { return impl_->ports[0]; }
std::uint16_t GameServer::port6() const { return impl_->ports[1]; }

std::string GameServer::Frame(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  std::string frame;
  frame.reserve(4 + text.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  frame.append(text);
  return frame;
}

std::vector<std::string> GameServer::texts() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->texts;
}

bool GameServer::WaitForTexts(std::size_t count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->texts.size() >= count; });
}

int GameServer::accepted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->acceptedCount;
}

int GameServer::closedByClient() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closedByClientCount;
}

bool GameServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->acceptedCount >= count; });
}

bool GameServer::WaitForClosedByClient(int count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->closedByClientCount >= count; });
}

bool GameServer::Send(std::string_view bytes) {
  bool sent = false;
  const std::string copy(bytes);
  impl_->Run([&] {
    if (impl_->newest >= 0 && !impl_->connections[impl_->newest].closing) sent = WriteAll(impl_->newest, copy);
  });
  return sent;
}

void GameServer::SetAnswerPings(bool answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->options.answerPings = answer;
}

void GameServer::CloseConnections() {
  impl_->Run([this] {
    for (auto& [fd, connection] : impl_->connections) {
      connection.closing = true;
      ::shutdown(fd, SHUT_RDWR);
    }
  });
}

void GameServer::Refuse() {
  impl_->Run([this] {
    for (int& fd : impl_->listeners) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  });
}

}  // namespace support
