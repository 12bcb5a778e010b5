#include "support/ChatServer.h"

#include <string>
#include <utility>

#include "support/LoopbackServer.h"
#include "support/LoopbackSocket.h"

namespace support {

struct ChatServer::Impl {
  Options options;  // under the server's lock, as the records below
  std::vector<Pack> packs;
  std::string loginReply = Frame(6, 0, {});
  // Last, so that its thread stops before the records it fills go.
  LoopbackServer server;

  explicit Impl(Options given)
      : options(given),
        server("chat server", given.closeOnAccept, [this](int fd, std::string& pending) { return Cut(fd, pending); }) {}

  // Cuts whole packs; a login pack is answered with the login reply. A body
  // over the limit ends the connection.
  bool Cut(int fd, std::string& pending) {
    while (pending.size() >= 8) {
      const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pending[i])); };
      Pack pack;
      pack.type = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
      pack.result = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
      const std::uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
      if (length > kMaxBody) return false;
      if (pending.size() < 8 + std::size_t{length}) break;
      pack.body = pending.substr(8, length);
      pending.erase(0, 8 + std::size_t{length});
      const std::string reply = server.Locked([&] {
        return pack.type == 1 && options.answerLogin ? loginReply : std::string();
      });
      if (!reply.empty()) WriteAll(fd, reply);
      server.Update([&] { packs.push_back(std::move(pack)); });
    }
    return true;
  }
};

ChatServer::ChatServer() : ChatServer(Options{}) {}
ChatServer::ChatServer(Options options) : impl_(std::make_unique<Impl>(options)) {}
ChatServer::~ChatServer() = default;

std::uint16_t ChatServer::port() const { return impl_->server.port(); }
std::uint16_t ChatServer::port6() const { return impl_->server.port6(); }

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
  return impl_->server.Locked([this] { return impl_->packs; });
}

bool ChatServer::WaitForPacks(std::size_t count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitFor(limit, [&] { return impl_->packs.size() >= count; });
}

int ChatServer::accepted() const { return impl_->server.accepted(); }
int ChatServer::closedByClient() const { return impl_->server.closedByClient(); }

bool ChatServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitForAccepted(count, limit);
}

bool ChatServer::WaitForClosedByClient(int count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitForClosedByClient(count, limit);
}

bool ChatServer::Send(std::string_view bytes) { return impl_->server.Send(bytes); }

void ChatServer::SetLoginReply(std::string bytes) {
  impl_->server.Update([&] { impl_->loginReply = std::move(bytes); });
}

void ChatServer::SetAnswerLogin(bool answer) {
  impl_->server.Update([&] { impl_->options.answerLogin = answer; });
}

void ChatServer::CloseConnections() { impl_->server.CloseConnections(); }
void ChatServer::Refuse() { impl_->server.Refuse(); }

}  // namespace support
