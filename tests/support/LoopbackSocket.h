#pragma once

#include <cstdint>
#include <string_view>

namespace support {

// Throws std::runtime_error naming the server, the call and errno's text.
[[noreturn]] void FailCall(std::string_view server, const char* what);
// A listening socket on the loopback address of one family, on an ephemeral
// port (written to `port`); failures throw as FailCall does.
int ListenOnLoopback(std::string_view server, bool v6, std::uint16_t& port);
// Sends every byte (no SIGPIPE); false once the peer is gone.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace support
