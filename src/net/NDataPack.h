#pragma once

#include <cstdint>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// One chat frame: a 16-bit type, a 16-bit result and a body. So far it carries
// its type and result only; the body's bytes (the record written field by
// field) come with the chat byte stream and record base.
class NDataPack : public platform::HostObject {
  PLATFORM_CLASS("NDataPack")

 public:
  // msgBody is the chat record the frame will carry, or none.
  NDataPack(std::int16_t msgType, std::int16_t msgResult, const platform::Value& msgBody);

  std::int16_t type() const { return _type; }
  std::int16_t result() const { return _result; }

 private:
  std::int16_t _result;
  std::int16_t _type;
};
