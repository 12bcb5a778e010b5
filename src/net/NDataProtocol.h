#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ByteStream;
class NDataPack;

// A receive buffer that cannot be cut any further: a header announces a
// body no frame may have, so nothing after it can be found again.
class BrokenStreamException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cuts chat frames from a receive buffer. Runs on the socket's I/O thread,
// under the session's lock; keeps no state.
class NDataProtocol {
 public:
  static constexpr std::uint32_t HEADER_SIZE = 8;
  // A body above this is a broken stream, never an allocation.
  static constexpr std::uint32_t kMaxBodyLength = 16u * 1024 * 1024;

  // True when at least one whole frame is buffered; consumes nothing. A
  // header announcing more than kMaxBodyLength is never whole.
  bool exists(const ByteStream& buffer) const;
  // Consumes one frame and returns it. A compressed frame is consumed and
  // then refused (NotSupportedException). Call after exists() said true.
  std::shared_ptr<NDataPack> next(ByteStream& buffer) const;

  struct Cut {
    std::vector<std::shared_ptr<NDataPack>> packs;
    // One line per frame that was consumed but could not be made.
    std::vector<std::string> errors;
    // The buffer cannot be cut any further; the connection is unusable.
    bool broken = false;
  };
  // Every whole frame buffered, in order. A frame that cannot be made is
  // skipped by its header and the frames behind it are cut at once; a header
  // announcing more than kMaxBodyLength is a broken stream and stops the cut. The buffer is emptied once nothing unread is left.
  Cut cut(ByteStream& buffer) const;
};
