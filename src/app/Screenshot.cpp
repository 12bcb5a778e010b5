#include "app/Screenshot.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/media/ImageCodec.h"
#include "platform/storage/AtomicFile.h"

namespace app {

bool WriteScreenshot(const std::filesystem::path& file) {
  const platform::ScreenBuffer* screen = platform::ScreenBuffer::Capture();
  if (screen == nullptr) {
    platform::Log::Error("palvrenco: no screen to write to " + file.string());
    return false;
  }
  const std::vector<std::uint8_t> png =
      platform::ImageCodec::EncodePng(screen->width(), screen->height(), screen->rgba());
  std::string error;
  if (png.empty() ||
      !platform::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                     &error)) {
    platform::Log::Error("palvrenco: cannot write the screenshot " + file.string() + ": " +
                         (png.empty() ? std::string("the encoder failed") : error));
    return false;
  }
  platform::Log::Info("palvrenco: screenshot " + std::to_string(screen->width()) + "x" +
                      std::to_string(screen->height()) + " written to " + file.string());
  return true;
}

}  // namespace app
