#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// A chat server on loopback that tests script: it listens on 127.0.0.1 and on
// [::1] (ephemeral ports), serves on its own thread until destruction, cuts
// what its clients send into chat packs (type and result as 16 bits, the body
// length as 32 bits, all little-endian, then the body) and records them,
// answers a login pack (type 1) with the login reply it was given (by default
// an empty online list, type 6) unless told to withhold replies, and sends
// whatever a test asks in one write per call, so a pack can go whole, split
// over writes, or several to one write.
//
// Every wait is bounded, so a test that waits for something that never comes
// fails instead of hanging.
class ChatServer {
 public:
  struct Pack {
    std::uint16_t type = 0;
    std::uint16_t result = 0;
    std::string body;
  };
  struct Options {
    bool answerLogin = true;
    // Close each connection as soon as it is accepted.
    bool closeOnAccept = false;
  };

  static constexpr std::chrono::milliseconds kWait{10000};
  // A body above this ends the connection from the server's side.
  static constexpr std::uint32_t kMaxBody = 1u << 20;

  ChatServer();
  explicit ChatServer(Options options);
  ~ChatServer();
  ChatServer(const ChatServer&) = delete;
  ChatServer& operator=(const ChatServer&) = delete;

  std::uint16_t port() const;   // on 127.0.0.1
  std::uint16_t port6() const;  // on [::1]

  // The bytes of one pack.
  static std::string Frame(std::uint16_t type, std::uint16_t result, std::string_view body);

  // Every pack received so far on any connection, in order.
  std::vector<Pack> packs() const;
  bool WaitForPacks(std::size_t count, std::chrono::milliseconds limit = kWait) const;
  int accepted() const;
  int closedByClient() const;
  bool WaitForAccepted(int count, std::chrono::milliseconds limit = kWait) const;
  bool WaitForClosedByClient(int count, std::chrono::milliseconds limit = kWait) const;

  // Writes the bytes to the newest open connection in one write; false when
  // there is none.
  bool Send(std::string_view bytes);
  bool SendPack(std::uint16_t type, std::uint16_t result, std::string_view body) {
    return Send(Frame(type, result, body));
  }
  // The bytes sent in answer to each login pack.
  void SetLoginReply(std::string bytes);
  void SetAnswerLogin(bool answer);
  // Closes every open connection from the server's side.
  void CloseConnections();
  // Stops listening: later connects are refused.
  void Refuse();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace support
