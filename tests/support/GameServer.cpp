#include "support/GameServer.h"

#include <string>
#include <utility>

#include "support/LoopbackServer.h"
#include "support/LoopbackSocket.h"

namespace support {

struct GameServer::Impl {
  Options options;  // under the server's lock
  std::vector<std::string> texts;
  // Last, so that its thread stops before the records it fills go.
  LoopbackServer server;

  explicit Impl(Options given)
      : options(given), server("game server", given.closeOnAccept, [this](int fd, std::string& pending) {
          Cut(fd, pending);
          return true;
        }) {}

  // Every NUL-terminated text is one message; a ping is answered at once.
  void Cut(int fd, std::string& pending) {
    std::size_t end;
    while ((end = pending.find('\0')) != std::string::npos) {
      std::string text = pending.substr(0, end);
      pending.erase(0, end + 1);
      const bool answer = server.Locked([this] { return options.answerPings; });
      if (answer && text.rfind("01PING", 0) == 0) WriteAll(fd, Frame("_pong"));
      server.Update([&] { texts.push_back(std::move(text)); });
    }
  }
};

GameServer::GameServer() : GameServer(Options{}) {}
GameServer::GameServer(Options options) : impl_(std::make_unique<Impl>(options)) {}
GameServer::~GameServer() = default;

std::uint16_t GameServer::port() const { return impl_->server.port(); }
std::uint16_t GameServer::port6() const { return impl_->server.port6(); }

std::string GameServer::Frame(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  std::string frame;
  frame.reserve(4 + text.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  frame.append(text);
  return frame;
}

std::vector<std::string> GameServer::texts() const {
  return impl_->server.Locked([this] { return impl_->texts; });
}

bool GameServer::WaitForTexts(std::size_t count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitFor(limit, [&] { return impl_->texts.size() >= count; });
}

int GameServer::accepted() const { return impl_->server.accepted(); }
int GameServer::closedByClient() const { return impl_->server.closedByClient(); }

bool GameServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitForAccepted(count, limit);
}

bool GameServer::WaitForClosedByClient(int count, std::chrono::milliseconds limit) const {
  return impl_->server.WaitForClosedByClient(count, limit);
}

bool GameServer::Send(std::string_view bytes) { return impl_->server.Send(bytes); }

void GameServer::SetAnswerPings(bool answer) {
  impl_->server.Update([&] { impl_->options.answerPings = answer; });
}

void GameServer::CloseConnections() { impl_->server.CloseConnections(); }
void GameServer::Refuse() { impl_->server.Refuse(); }

}  // namespace support
