#pragma once

#include <atomic>

#include "platform/runtime/Value.h"

// The client's log. Log, LogWarning and LogError are chatty and stay silent
// until the scripts switch isOpenDebug on (through Configs.ContralLogShow);
// log always writes. Lines go to the engine log exactly as given, no prefix.
// Callable from any thread.
class Debuger {
 public:
  static std::atomic<bool> isOpenDebug;

  // data's text form, at info, warning or error level, when isOpenDebug.
  static void Log(const platform::Value& data);
  static void LogWarning(const platform::Value& data);
  static void LogError(const platform::Value& data);

  // Always written at info level. A byte array writes two lines: its type
  // text, then its length directly followed by each byte in lowercase
  // hexadecimal without a leading zero, each followed by a space
  // (0A FF 01 gives "3a ff 1 ").
  static void log(const platform::Value& data);
  static void log(const platform::ByteVector& data);
};
