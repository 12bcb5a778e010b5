/*
 * Reports a failed tweener step as one error: the message, then the class and object name.
 */
#include "platform/tween/TweenerFrame.h"

#include <string>

#include "platform/engine/Log.h"

namespace platform::tween {

void LogTweenerFailure(const Object& tweener, const char* what) {
  Log::Error(std::string(what) + "\n  at " + std::string(tweener.ClassName()) + ".Update (" + tweener.name() + ")");
}

}  // namespace platform::tween
