#include "core/DataUtil.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

platform::ValueDict DataUtil::Hash(std::span<const platform::Value> args) {
  if (args.size() % 2 != 0) platform::Log::Warning("Tween Error: Hash requires an even number of arguments!");
  platform::ValueDict table;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i].IsNull()) throw std::invalid_argument("Key cannot be null.");
    const std::string key = args[i].ToString();
    if (table.Has(key)) {
      throw std::invalid_argument("Item has already been added. Key in dictionary: '" + key + "'  Key being added: '" +
                                  key + "'");
    }
    table.Set(key, args[i + 1]);
  }
  return table;
}
