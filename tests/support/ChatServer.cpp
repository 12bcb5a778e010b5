#include "support/ChatServer.h"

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

void Fail(const char* what) { FailCall("chat server", what); }

int Listen(bool v6, std::uint16_t& port) { return ListenOnLoopback("chat server", v6, port); }

}  // namespace

struct ChatServer::Impl {
  struct Connection {
    std::string pending;  // bytes not yet cut into a pack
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
  std::vector<Pack> packs;
  std::string loginReply = Frame(6, 0, {});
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
    while (connection.pending.size() >= 8) {
      const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(connection.pending[i])); };
      Pack pack;
      pack.type = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
      pack.result = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
      const std::uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
      if (length > kMaxBody) {
        Drop(fd, false);
        return;
      }
      if (connection.pending.size() < 8 + std::size_t{length}) break;
      pack.body = connection.pending.substr(8, length);
      connection.pending.erase(0, 8 + std::size_t{length});
      std::string reply;
      {
        std::lock_guard lock(mutex);
        if (pack.type == 1 && options.answerLogin) reply = loginReply;
      }
      if (!reply.empty()) WriteAll(fd, reply);
      std::lock_guard lock(mutex);
      packs.push_back(std::move(pack));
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

ChatServer::ChatServer() : ChatServer(Options{}) {}

ChatServer::ChatServer(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.options = options;
  if (::pipe2(impl.wake, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
  impl.listeners[0] = Listen(false, impl.ports[0]);
  impl.listeners[1] = Listen(true, impl.ports[1]);
  impl.thread = std::thread([&impl] { impl.Serve(); });
}

ChatServer::~ChatServer() {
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

std::uint16_t ChatServer::port() const { return impl_->ports[0]; }
std::uint16_t ChatServer::port6() const { return impl_->ports[1]; }

std::string ChatServer::Frame(std::uint16_t type, std::uint16_t result, std::string_view body) {
  const auto length = static_cast<std::uint32_t>(body.size());
  std::string frame;
  frame.reserve(8 + body.size());
  for (int i = 0; i < 2; ++i) frame.push_back(static_cast<char>((type >> (8 * i)) & 0xFF));
  for (int i = 0; i < 2; ++i) frame.push_back(static_cast<char>((result >> (8 * i)) & 0xFF));
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  frame.append(body);
  return frame;
}

std::vector<ChatServer::Pack> ChatServer::packs() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->packs;
}

bool ChatServer::WaitForPacks(std::size_t count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->packs.size() >= count; });
}

int ChatServer::accepted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->acceptedCount;
}

int ChatServer::closedByClient() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closedByClientCount;
}

bool ChatServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->acceptedCount >= count; });
}

bool ChatServer::WaitForClosedByClient(int count, std::chrono::milliseconds limit) const {
  return impl_->WaitFor(limit, [&] { return impl_->closedByClientCount >= count; });
}

bool ChatServer::Send(std::string_view bytes) {
  bool sent = false;
  const std::string copy(bytes);
  impl_->Run([&] {
    if (impl_->newest >= 0 && !impl_->connections[impl_->newest].closing) sent = WriteAll(impl_->newest, copy);
  });
  return sent;
}

void ChatServer::SetLoginReply(std::string bytes) {
  std::lock_guard lock(impl_->mutex);
  impl_->loginReply = std::move(bytes);
}

void ChatServer::SetAnswerLogin(bool answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->options.answerLogin = answer;
}

void ChatServer::CloseConnections() {
  impl_->Run([this] {
    for (auto& [fd, connection] : impl_->connections) {
      connection.closing = true;
      ::shutdown(fd, SHUT_RDWR);
    }
  });
}

void ChatServer::Refuse() {
  impl_->Run([this] {
    for (int& fd : impl_->listeners) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  });
}

}  // namespace support
