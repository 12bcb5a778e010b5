#pragma once

#include <memory>
#include <string>

namespace platform {
class Texture2D;
}

// The owner of an HTTP GET of the request service: where its answer goes,
// on the main thread. An owner that is also a scene component is called only
// while it, and its object, live and it is enabled.
class WGIRequestResult {
 public:
  virtual ~WGIRequestResult() = default;
  // A text or compressed-text request succeeded.
  virtual void requestSuccessed(const std::string& responeStr, int requestTag) = 0;
  // An image request succeeded (also when the image cache answered).
  virtual void requestSuccessedTexture(const std::shared_ptr<platform::Texture2D>& texture, int requestTag) = 0;
  // The request failed, could not be decoded, or timed out.
  virtual void requestFail(int requestTag) = 0;
};
