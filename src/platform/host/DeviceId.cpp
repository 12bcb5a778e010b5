#include "platform/host/DeviceId.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"

namespace platform {
namespace {

// A stored id is one short line; anything much larger is not ours.
constexpr std::uint64_t kMaxStoredBytes = 256;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string DeviceId::Generate() {
  std::array<unsigned char, kLength / 2> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(kLength);
  for (unsigned char byte : bytes) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

bool DeviceId::IsValid(std::string_view text) {
  if (text.size() != kLength) return false;
  for (char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

std::filesystem::path DeviceId::DefaultFile() { return Folders::SettingsFile().parent_path() / "device-id"; }

const std::string& DeviceId::Get() {
  if (id_) return *id_;
  const FileRead read = ReadRegularFile(file_, kMaxStoredBytes);
  if (read.status == FileRead::Status::Read) {
    std::string stored = Trimmed(read.content);
    if (IsValid(stored)) {
      id_ = std::move(stored);
      return *id_;
    }
  }
  id_ = Generate();
  std::string error;
  if (!Folders::CreatePrivateFolders(file_.parent_path(), &error) ||
      !WriteFileAtomically(file_, *id_ + "\n", &error)) {
    Log::Warning("device id: could not keep it in " + file_.string() + " (" + error +
                 "); a new one is made at the next start");
  }
  return *id_;
}

}  // namespace platform
