#include "core/DataUtil.h"

#include <stdexcept>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Log.h"

platform::ValueDict DataUtil::Hash(std::span<const platform::Value> args) {
  if (args.size() % 2 != 0) platform::Log::Warning("Tween Error: Hash requires an even number of arguments!");
  platform::ValueDict table;
  table.Reserve(args.size() / 2);
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i].IsNull()) throw std::invalid_argument("Key cannot be null.");
    // Keys keep their kind (the integer 1 and the text "1" are two keys).
    std::optional<platform::DictKey> key = platform::DictKey::Of(args[i]);
    if (!key) {
      throw std::invalid_argument("a key of kind " + std::string(platform::Value::TypeName(args[i].type())) +
                                  " cannot be a table key");
    }
    if (table.Has(*key)) {
      throw std::invalid_argument("Item has already been added. Key in dictionary: '" + key->text() +
                                  "'  Key being added: '" + key->text() + "'");
    }
    table.Set(std::move(*key), args[i + 1]);
  }
  return table;
}
