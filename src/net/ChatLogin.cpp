#include "net/ChatLogin.h"

ChatLogin::ChatLogin() {
  structDefine = {
      {DEFINE_INT32, "uid"},
      {DEFINE_STRING, "username"},
      {DEFINE_STRING, "nickname"},
      {DEFINE_STRING, "pkey"},
  };
}
