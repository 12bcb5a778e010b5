// Decodes AMF3 values from arbitrary bytes, as the chat records do for their
// free-form objects. Every value that decodes must encode, and what it
// encodes to must decode and encode again to the very same bytes.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "net/ByteArray.h"
#include "platform/runtime/Value.h"

namespace {

// Reads values until the bytes run out or one fails.
platform::ValueList ReadAll(ByteArray& in, bool& failed) {
  platform::ValueList values;
  failed = false;
  try {
    while (in.BytesAvailable() > 0 && values.size() < 64) values.push_back(in.ReadObject());
  } catch (const std::exception&) {
    failed = true;
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteArray in(std::vector<std::uint8_t>(data, data + size));
  bool failed = false;
  const platform::ValueList values = ReadAll(in, failed);

  ByteArray first;
  try {
    for (const platform::Value& value : values) first.WriteObject(value);
  } catch (const std::exception&) {
    return 0;  // some decoded kinds have no encoding (XML, large unsigned numbers, dates out of range)
  }
  ByteArray again(first.ToArray());
  const platform::ValueList reread = ReadAll(again, failed);
  if (failed || reread.size() != values.size()) __builtin_trap();  // the writer wrote what the reader refuses
  ByteArray second;
  for (const platform::Value& value : reread) second.WriteObject(value);
  if (second.ToArray() != first.ToArray()) __builtin_trap();
  return 0;
}
