#include "platform/media/MediaClasses.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

void RegisterMediaClasses(ClassRegistry& registry) {
  ClassBuilder<Texture2D>()
      .Constructor([](int width, int height) { return std::make_shared<Texture2D>(width, height); })
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height)
      .Method("LoadImage", [](Texture2D& texture, const ByteVector& bytes) { return texture.LoadImage(bytes); })
      .Method("EncodeToPNG", &Texture2D::EncodeToPNG)
      .Register(registry);
}

}  // namespace platform
