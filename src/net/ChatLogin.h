#pragma once

#include <cstdint>

#include "net/NDataObject.h"

// The chat login request. The sender sets all four fields; an unset one
// fails the write.
class ChatLogin : public NDataObject {
  PLATFORM_CLASS("ChatLogin")

 public:
  ChatLogin();

  void set_uid(std::int32_t value) { Store("uid", value); }
  void set_username(const platform::Value& value) { SetText("username", value); }
  void set_nickname(const platform::Value& value) { SetText("nickname", value); }
  void set_pkey(const platform::Value& value) { SetText("pkey", value); }
};
