#pragma once

#include <memory>
#include <string_view>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Called under the log's lock, from whichever thread logged.
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// The engine log: thread-safe, levelled, lines written exactly as given (no
// prefix, no time stamp), to every sink. Starts with a sink on standard error.
class Log {
 public:
  static constexpr std::string_view kClassName = "Engine.Debug";
  static void Write(LogLevel level, std::string_view line);
  static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // Lines below the level are dropped before they reach any sink.
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static bool Enabled(LogLevel level) { return level >= Level(); }

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Turns the standard-error sink off or on (tests keep their output quiet).
  static void SetConsoleEnabled(bool enabled);

  // "debug", "info", "warning", "error", "off"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& level);
  static std::string_view LevelName(LogLevel level);
};

}  // namespace platform
