/*
 * Logs a handler's exception as one line; a null `what`, for exceptions not derived from
 * std::exception, leaves out the text.
 */
#include "platform/canvas/ExecuteEvents.h"

#include <string>

#include "platform/engine/Log.h"

namespace platform {

void ExecuteEvents::Report(const GameObject& object, std::string_view event, const char* what) {
  std::string line = "Exception in the " + std::string(event) + " handler of '" + object.name() + "'";
  if (what != nullptr) line += std::string(": ") + what;
  Log::Error(line);
}

}  // namespace platform
