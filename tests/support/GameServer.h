#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// A game server on loopback that tests script: it listens on 127.0.0.1 and
// on [::1] (ephemeral ports), serves on its own thread until destruction,
// records every NUL-terminated text its clients send, answers each text that
// begins with "01PING" with the frame "_pong" (unless told to withhold
// pongs), and sends whatever a test asks, in one write per call, so a frame
// can go whole, split over writes, or several to one write.
//
// Every wait is bounded, so a test that waits for something that never
// comes fails instead of hanging.
class GameServer {
 public:
  struct Options {
    bool answerPings = true;
    // Close each connection as soon as it is accepted.
    bool closeOnAccept = false;
  };

  static constexpr std::chrono::milliseconds kWait{10000};

  GameServer();
  explicit GameServer(Options options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  std::uint16_t port() const;   // on 127.0.0.1
  std::uint16_t port6() const;  // on [::1]

  // The 4-byte little-endian length of `text`, then `text`.
  static std::string Frame(std::string_view text);

  // Every text received so far on any connection, in order, without its NUL.
  std::vector<std::string> texts() const;
  bool WaitForTexts(std::size_t count, std::chrono::milliseconds limit = kWait) const;
  // Connections accepted so far, and connections the client side has closed.
  int accepted() const;
  int closedByClient() const;
  bool WaitForAccepted(int count, std::chrono::milliseconds limit = kWait) const;
  bool WaitForClosedByClient(int count, std::chrono::milliseconds limit = kWait) const;

  // Writes the bytes to the newest open connection in one write; false when
  // there is none.
  bool Send(std::string_view bytes);
  bool SendFrame(std::string_view text) { return Send(Frame(text)); }
  void SetAnswerPings(bool answer);
  // Closes every open connection from the server's side.
  void CloseConnections();
  // Stops listening: later connects are refused.
  void Refuse();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace support
