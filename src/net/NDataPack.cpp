#include "net/NDataPack.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "net/ByteArray.h"
#include "net/NDataObject.h"

namespace {

std::int16_t Sixteen(std::int64_t value, const char* what) {
  if (value < -32768 || value > 65535) {
    throw std::out_of_range(std::string("a chat pack's ") + what + " is 16 bits; " + std::to_string(value) + " does not fit");
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

NDataPack::NDataPack(std::int16_t msgType, std::int16_t msgResult, const std::shared_ptr<NDataObject>& msgBody)
    : _body(std::make_shared<ByteArray>()), _result(msgResult), _type(msgType) {
  _body->setObjectEncoding(static_cast<std::int32_t>(ObjectEncoding::AMF3));
  if (msgBody) msgBody->writeExternal(*_body);
}

NDataPack::NDataPack(std::int16_t msgType, std::int16_t msgResult, std::shared_ptr<ByteArray> msgBody)
    : _body(msgBody ? std::move(msgBody) : std::make_shared<ByteArray>()), _result(msgResult), _type(msgType) {}

std::shared_ptr<NDataPack> NDataPack::Make(std::int64_t msgType, std::int64_t msgResult, const platform::Value& msgBody) {
  const auto record = msgBody.AsObject<NDataObject>();
  if (!record && !msgBody.IsNull()) throw std::invalid_argument("a chat pack's body is a chat record or nothing");
  return std::make_shared<NDataPack>(Sixteen(msgType, "type"), Sixteen(msgResult, "result"), record);
}

void NDataPack::parse(const platform::ValueList& /*args*/) {}

void NDataPack::parse(std::uint16_t msgType, std::uint16_t msgResult, std::shared_ptr<ByteArray> msgBody) {
  _type = static_cast<std::int16_t>(msgType);
  _result = static_cast<std::int16_t>(msgResult);
  _body = msgBody ? std::move(msgBody) : std::make_shared<ByteArray>();
}

std::vector<std::uint8_t> NDataPack::generate(bool compress) const {
  if (compress) _body->Compress();  // always refused: nothing goes out
  const std::vector<std::uint8_t>& body = _body->GetBuffer();
  const auto type = static_cast<std::uint16_t>(_type);
  const auto result = static_cast<std::uint16_t>(_result);
  const auto length = static_cast<std::uint32_t>(body.size());
  std::vector<std::uint8_t> frame;
  frame.reserve(8 + body.size());
  frame.push_back(static_cast<std::uint8_t>(type));
  frame.push_back(static_cast<std::uint8_t>(type >> 8));
  frame.push_back(static_cast<std::uint8_t>(result));
  frame.push_back(static_cast<std::uint8_t>(result >> 8));
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

std::string NDataPack::tostring() const {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(static_cast<std::uint16_t>(_type)));
  return "[DataPack type = 0x" + std::string(hex) + " , body = " + std::to_string(_body->Length()) + " bytes:" + _body->ToString();
}
