#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace support {

// Records every engine log line while it lives (at any level, from any
// thread), so tests can check the exact lines the system writes.
class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };

  explicit LogCapture(platform::LogLevel level = platform::LogLevel::Debug);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  // Lines equal to `text`, or (Contains) holding it.
  int Count(std::string_view text) const;
  bool Has(std::string_view text) const { return Count(text) > 0; }
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  platform::LogLevel previousLevel_;
};

}  // namespace support
