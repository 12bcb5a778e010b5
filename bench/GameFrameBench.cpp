// The game session's frame path, each beside its floor:
//  - cutting 10 MB of 1 KB frames (a 4-byte length and 1020 bytes of text)
//    that arrive in 1024-byte chunks, as the socket hands them over, beside a
//    memcpy of the same chunks;
//  - a request broadcast on the bus, sent by the session, answered by a
//    loopback server and delivered back on the bus by the next frame, beside
//    the same request and reply over a plain blocking socket.

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "EchoServer.h"
#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "model/RoomData.h"
#include "net/BlackJackSocketHandler.h"
#include "net/FrameCutter.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

constexpr std::size_t kStreamBytes = 10u << 20;
constexpr std::size_t kFrameBytes = 1024;  // length prefix included
constexpr std::size_t kChunkBytes = 1024;

std::string Frame(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  std::string frame(4, '\0');
  for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return frame.append(text);
}

const std::string& Stream() {
  static const std::string stream = [] {
    std::string bytes;
    const std::string frame = Frame("000001002" + std::string(kFrameBytes - 4 - 9, 'b'));
    while (bytes.size() + frame.size() <= kStreamBytes) bytes += frame;
    return bytes;
  }();
  return stream;
}

void BM_CutFrames(benchmark::State& state) {
  const std::string& stream = Stream();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::deque<platform::ByteVector> frames;
  for (auto _ : state) {
    FrameCutter cutter;
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
      const std::size_t size = std::min(kChunkBytes, stream.size() - at);
      // Each chunk is a fresh copy, as the transporter hands it over.
      const platform::ByteVector chunk(bytes + at, bytes + at + size);
      cutter.Append(chunk, frames);
    }
    benchmark::DoNotOptimize(frames.size());
    frames.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void BM_MemcpyChunks(benchmark::State& state) {
  const std::string& stream = Stream();
  std::vector<char> target(stream.size());
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
      std::memcpy(target.data() + at, stream.data() + at, std::min(kChunkBytes, stream.size() - at));
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// Each NUL-ended text is answered with one frame holding "000000001" and the
// text (a ping with "_pong").
bool AnswerText(std::string& pending, std::string& reply) {
  const std::size_t end = pending.find('\0');
  if (end == std::string::npos) return false;
  const std::string text = pending.substr(0, end);
  pending.erase(0, end + 1);
  reply = text.rfind("01PING", 0) == 0 ? Frame("_pong") : Frame("000000001" + text);
  return true;
}

constexpr std::string_view kRequest = "000000100{\"seat\":3}";

void BM_SessionRoundTrip(benchmark::State& state) {
  bench::EchoServer server(AnswerText);
  auto clock = std::make_shared<platform::ManualClock>();
  auto engine = std::make_unique<platform::Engine>(clock);
  RoomData::roomServices = {std::make_shared<RoomServiceInfo>("127.0.0.1", server.port())};
  auto session = platform::GameObject::Create("GameSocket")->AddComponent<BlackJackSocketHandler>();
  bool heard = false;
  Messenger::AddListener(ComEvent::GAME_SOCKET_RECIVE_MESSAGE,
                         Callback<platform::Value>([&heard](const platform::Value&) { heard = true; }));
  const platform::Value request(kRequest);
  const std::uint64_t replyBytes = Frame("000000001" + std::string(kRequest)).size();
  auto frame = [&] {
    clock->Advance(0.001);
    engine->Frame();
  };
  session->pkeyStr = "bench";
  frame();
  // The first request connects; the frame after it sends the login key.
  Messenger::Broadcast(ComEvent::GAME_SOCKET_SEND_MESSAGE, request);
  frame();
  session->WaitForReceived(replyBytes + Frame("000000001bench").size(), std::chrono::seconds(10));
  frame();
  frame();
  for (auto _ : state) {
    heard = false;
    const std::uint64_t before = session->receivedBytes();
    Messenger::Broadcast(ComEvent::GAME_SOCKET_SEND_MESSAGE, request);
    // Frames until the reply is heard; a pong may take one of them.
    for (int i = 0; i < 8 && !heard; ++i) {
      if (!session->WaitForReceived(before + replyBytes, std::chrono::seconds(10))) {
        state.SkipWithError("no reply within 10 s");
        break;
      }
      frame();
    }
  }
  Messenger::Broadcast(ComEvent::GAME_SOCKET_DISCONNET);
  engine.reset();
  RoomData::roomServices.clear();
  Messenger::Cleanup();
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
  bench::EchoServer server(AnswerText);
  const std::string request = std::string(kRequest) + '\0';
  bench::RawRoundTripLoop(state, server.port(), request, Frame("000000001" + std::string(kRequest)).size());
}

BENCHMARK(BM_CutFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSocketRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_CutFrames", "BM_MemcpyChunks"}, {"BM_SessionRoundTrip", "BM_RawSocketRoundTrip"}});
}
