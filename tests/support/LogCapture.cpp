#include "support/LogCapture.h"

#include <algorithm>

namespace support {

class LogCapture::Sink final : public platform::LogSink {
 public:
  void Write(platform::LogLevel level, std::string_view line) override {
    std::lock_guard lock(mutex);
    lines.push_back(Line{level, std::string(line)});
  }
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture(platform::LogLevel level)
    : sink_(std::make_shared<Sink>()), previousLevel_(platform::Log::Level()) {
  platform::Log::SetLevel(level);
  platform::Log::AddSink(sink_);
}

LogCapture::~LogCapture() {
  platform::Log::RemoveSink(sink_);
  platform::Log::SetLevel(previousLevel_);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(sink_->mutex);
  return sink_->lines;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines()) texts.push_back(line.text);
  return texts;
}

int LogCapture::Count(std::string_view text) const {
  const auto all = lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) { return l.text == text; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  const auto all = lines();
  return std::any_of(all.begin(), all.end(), [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->lines.clear();
}

}  // namespace support
