// The chat codec's hot paths beside their floors in the same run:
// - an online-user list of 1,000 users (the NChatOnlineList record with each
//   user's AMF3 `other` object) decoded and encoded, beside nlohmann's parse
//   and dump of the same data as JSON;
// - the frame cutter over 10 MB of 1 KB packs arriving in 1 KB chunks (so
//   packs straddle chunks), beside a memcpy of the same bytes in the same
//   chunks.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/ByteStream.h"
#include "net/NChatInfo.h"
#include "net/NChatOnlineList.h"
#include "net/NDataPack.h"
#include "net/NDataProtocol.h"

namespace {

constexpr int kUsers = 1000;

struct User {
  std::int32_t uid;
  std::uint64_t golds;
  std::string roomid;
  std::int32_t tableid;
  std::string username;
  std::string nickname;
  std::int32_t vip;
  std::int32_t level;
};

std::vector<User> Users() {
  std::vector<User> users;
  for (int i = 0; i < kUsers; ++i) {
    users.push_back({100000 + i, 1000000u + static_cast<std::uint64_t>(i) * 7919u, "90101" + std::to_string(i % 40), i % 50,
                     "user" + std::to_string(i), "Nick " + std::to_string(i), i % 10, i % 60});
  }
  return users;
}

std::shared_ptr<NChatOnlineList> OnlineList() {
  auto list = std::make_shared<NChatOnlineList>();
  platform::ValueList items;
  for (const User& user : Users()) {
    auto info = std::make_shared<NChatInfo>();
    info->set_uid(user.uid);
    info->set_golds(user.golds);
    info->set_roomid(platform::Value(user.roomid));
    info->set_tableid(user.tableid);
    auto other = std::make_shared<ASObject>();
    other->Set("username", user.username);
    other->Set("nickname", user.nickname);
    other->Set("vip", user.vip);
    other->Set("level", user.level);
    info->set_other(platform::Value(other));
    items.emplace_back(info);
  }
  list->set_list(platform::Value(std::move(items)));
  return list;
}

std::string Json() {
  nlohmann::json list = nlohmann::json::array();
  for (const User& user : Users()) {
    list.push_back({{"uid", user.uid},
                    {"golds", user.golds},
                    {"online", true},
                    {"roomid", user.roomid},
                    {"tableid", user.tableid},
                    {"other", {{"username", user.username}, {"nickname", user.nickname}, {"vip", user.vip}, {"level", user.level}}}});
  }
  return nlohmann::json{{"list", list}}.dump();
}

std::vector<std::uint8_t> Body() {
  ByteArray bytes;
  OnlineList()->writeExternal(bytes);
  return bytes.ToArray();
}

void BM_OnlineListDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> body = Body();
  for (auto _ : state) {
    ByteArray bytes(body);
    auto list = std::make_shared<NChatOnlineList>();
    list->readExternal(bytes);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

void BM_OnlineListJsonParse(benchmark::State& state) {
  const std::string json = Json();
  for (auto _ : state) {
    nlohmann::json parsed = nlohmann::json::parse(json);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}

void BM_OnlineListEncode(benchmark::State& state) {
  const std::shared_ptr<NChatOnlineList> list = OnlineList();
  for (auto _ : state) {
    ByteArray bytes;
    list->writeExternal(bytes);
    benchmark::DoNotOptimize(bytes.GetBuffer().data());
  }
}

void BM_OnlineListJsonDump(benchmark::State& state) {
  const nlohmann::json parsed = nlohmann::json::parse(Json());
  for (auto _ : state) {
    std::string text = parsed.dump();
    benchmark::DoNotOptimize(text);
  }
}

constexpr std::size_t kStreamBytes = 10u * 1024 * 1024;
constexpr std::size_t kChunk = 1024;

std::vector<std::uint8_t> PackStream() {
  std::vector<std::uint8_t> stream;
  const std::vector<std::uint8_t> payload(1024, 0x5A);
  while (stream.size() < kStreamBytes) {
    const std::vector<std::uint8_t> frame = NDataPack(3, 0, std::make_shared<ByteArray>(payload)).generate(false);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

void BM_FrameCutter(benchmark::State& state) {
  const std::vector<std::uint8_t> stream = PackStream();
  const NDataProtocol protocol;
  std::size_t packs = 0;
  for (auto _ : state) {
    ByteStream buffer;
    for (std::size_t at = 0; at < stream.size(); at += kChunk) {
      buffer.write(stream, at, kChunk);
      NDataProtocol::Cut cut = protocol.cut(buffer);
      packs += cut.packs.size();
      benchmark::DoNotOptimize(cut);
    }
  }
  benchmark::DoNotOptimize(packs);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_ChunkMemcpy(benchmark::State& state) {
  const std::vector<std::uint8_t> stream = PackStream();
  std::vector<std::uint8_t> into(stream.size());
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kChunk) {
      std::memcpy(into.data() + at, stream.data() + at, std::min(kChunk, stream.size() - at));
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(into.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

BENCHMARK(BM_OnlineListDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnlineListJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnlineListEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnlineListJsonDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCutter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_OnlineListDecode", "BM_OnlineListJsonParse"},
                               {"BM_OnlineListEncode", "BM_OnlineListJsonDump"},
                               {"BM_FrameCutter", "BM_ChunkMemcpy"}});
}
