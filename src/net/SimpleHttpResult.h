#pragma once

#include <memory>
#include <string>

#include "net/WGIRequestResult.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

// One callback taking the answer: the text, the texture, or none for a failure.
using HttpRequestCallBack = platform::Delegate<void(platform::Value)>;

// An owner that forwards every answer to one callback and drops the tag; with
// no callback it does nothing.
class SimpleHttpResult final : public WGIRequestResult {
 public:
  explicit SimpleHttpResult(HttpRequestCallBack callback) : callback_(std::move(callback)) {}

  void requestSuccessed(const std::string& responeStr, int requestTag) override;
  void requestSuccessedTexture(const std::shared_ptr<platform::Texture2D>& texture, int requestTag) override;
  void requestFail(int requestTag) override;

 private:
  HttpRequestCallBack callback_;
};
