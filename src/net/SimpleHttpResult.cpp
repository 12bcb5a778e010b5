#include "net/SimpleHttpResult.h"

#include "platform/media/Texture2D.h"

void SimpleHttpResult::requestSuccessed(const std::string& responeStr, int) {
  if (callback_) callback_(platform::Value(responeStr));
}

void SimpleHttpResult::requestSuccessedTexture(const std::shared_ptr<platform::Texture2D>& texture, int) {
  if (callback_) callback_(platform::Value(texture));
}

void SimpleHttpResult::requestFail(int) {
  if (callback_) callback_(platform::Value());
}
