#include "core/Debuger.h"

#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

std::atomic<bool> Debuger::isOpenDebug{false};

namespace {

// The type text a byte array shows as a whole.
constexpr const char* kByteArrayTypeText = "System.Byte[]";

}  // namespace

void Debuger::Log(const platform::Value& data) {
  if (isOpenDebug.load(std::memory_order_relaxed)) platform::Log::Info(data.ToString());
}

void Debuger::LogWarning(const platform::Value& data) {
  if (isOpenDebug.load(std::memory_order_relaxed)) platform::Log::Warning(data.ToString());
}

void Debuger::LogError(const platform::Value& data) {
  if (isOpenDebug.load(std::memory_order_relaxed)) platform::Log::Error(data.ToString());
}

void Debuger::log(const platform::Value& data) {
  if (data.IsBytes()) {
    log(*data.AsBytes());
    return;
  }
  platform::Log::Info(data.ToString());
}

void Debuger::log(const platform::ByteVector& data) {
  platform::Log::Info(kByteArrayTypeText);
  std::string line = std::to_string(data.size());
  line.reserve(line.size() + data.size() * 3);
  char hex[4];
  for (std::uint8_t byte : data) {
    const int written = std::snprintf(hex, sizeof hex, "%x ", static_cast<unsigned>(byte));
    line.append(hex, static_cast<std::size_t>(written));
  }
  platform::Log::Info(line);
}
