#pragma once

#include "platform/runtime/Delegate.h"

// The language-change event: handlers without arguments, run in the order
// they were added; one added twice runs twice.
class LangHandler {
 public:
  using LangChangeHandler = platform::Delegate<void()>;

  platform::MulticastDelegate<void()> handler;
};
