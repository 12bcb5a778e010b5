#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/IDataPack.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

class ByteArray;
class NDataObject;

// A chat frame. On the wire: type (16 bits), result (16 bits; 0x800 marks a
// compressed body, which this client neither makes nor reads), body length
// (32 bits), all little-endian, then the body. The 16-bit fields are kept
// signed: a received 0x8000 or more reads back negative and goes out again
// as the same 16 bits.
class NDataPack : public platform::HostObject, public IDataPack {
  PLATFORM_CLASS("NDataPack")

 public:
  static constexpr std::uint16_t kCompressedBit = 0x800;

  // A new empty body (AMF3, little-endian) holding the record's fields when
  // a record is given; a field that cannot be written fails the constructor.
  NDataPack(std::int16_t msgType, std::int16_t msgResult, const std::shared_ptr<NDataObject>& msgBody);
  // A received frame around its body.
  NDataPack(std::int16_t msgType, std::int16_t msgResult, std::shared_ptr<ByteArray> msgBody);

  // The pack the scripts ask for: type and result are 16-bit values given
  // as signed or unsigned numbers (-32768 to 65535), the body a record or
  // none. UserData.SetNDataPack(cmd, body) is Make(cmd, 0, body).
  static std::shared_ptr<NDataPack> Make(std::int64_t msgType, std::int64_t msgResult, const platform::Value& msgBody);

  void parse(const platform::ValueList& args) override;
  // Replaces type, result and body (the given ByteArray itself).
  void parse(std::uint16_t msgType, std::uint16_t msgResult, std::shared_ptr<ByteArray> msgBody) override;
  // The frame's 8 + length bytes. Compression is not supported: with
  // compress set it throws and gives nothing.
  std::vector<std::uint8_t> generate(bool compress) const override;
  // "[DataPack type = 0x1f , body = 3 bytes:" + the body as UTF-8.
  std::string tostring() const override;
  std::string ToString() const override { return tostring(); }
  std::int16_t type() const override { return _type; }
  std::int16_t result() const override { return _result; }
  std::shared_ptr<ByteArray> body() const override { return _body; }
  std::string infostr() const override { return _infostr; }

 private:
  std::shared_ptr<ByteArray> _body;
  std::string _infostr;
  std::int16_t _result;
  std::int16_t _type;
};

// Hands a received frame on.
using DataReceiver = platform::Delegate<void(std::shared_ptr<NDataPack>)>;
