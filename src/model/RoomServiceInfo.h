#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/HostObject.h"

// One server address of the game-server or chat-server list.
class RoomServiceInfo : public platform::HostObject {
  PLATFORM_CLASS("RoomServiceInfo")

 public:
  RoomServiceInfo(std::string address, std::int32_t portNumber) : ipAddress(std::move(address)), port(portNumber) {}

  // A host name or address.
  std::string ipAddress;
  std::int32_t port;
};
