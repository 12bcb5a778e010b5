#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

class ByteArray;

// One message of the chat protocol: a 16-bit type, a 16-bit result and a
// body of bytes.
class IDataPack {
 public:
  virtual ~IDataPack() = default;
  virtual void parse(const platform::ValueList& args) = 0;
  virtual void parse(std::uint16_t msgType, std::uint16_t msgResult, std::shared_ptr<ByteArray> msgBody) = 0;
  virtual std::vector<std::uint8_t> generate(bool compress) const = 0;
  virtual std::string tostring() const = 0;
  virtual std::int16_t type() const = 0;
  virtual std::int16_t result() const = 0;
  virtual std::shared_ptr<ByteArray> body() const = 0;
  virtual std::string infostr() const = 0;
};
