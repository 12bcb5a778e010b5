#pragma once

#include <cstddef>
#include <string>

#include "platform/runtime/Value.h"

namespace platform {

// The outcome of running script code from the host: its results, or the
// error it raised with the script's traceback. Results hold script tables and
// functions by reference (LuaTable, LuaFunction); everything else is copied.
// The first result is kept apart from the others, so the usual call with one
// result needs no allocation.
struct LuaResult {
  bool ok = false;
  std::string error;      // the error's message
  std::string traceback;  // "stack traceback:\n..." when the error came from running code
  std::size_t count = 0;  // how many results
  Value first;            // the first result; none when there is none
  ValueList rest;         // the results after the first

  explicit operator bool() const { return ok; }
  // Every result in order.
  ValueList values() const {
    ValueList all;
    if (count == 0) return all;
    all.reserve(count);
    all.push_back(first);
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  }
  // The message and, on lines of its own, the traceback.
  std::string Describe() const { return traceback.empty() ? error : error + "\n" + traceback; }

  static LuaResult Failure(std::string message) {
    LuaResult result;
    result.error = std::move(message);
    return result;
  }
};

}  // namespace platform
