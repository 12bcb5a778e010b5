#include "net/ChatLogin.h"

ChatLogin::ChatLogin() {
  static const FieldList kFields = Fields({
      {DEFINE_INT32, "uid"},
      {DEFINE_STRING, "username"},
      {DEFINE_STRING, "nickname"},
      {DEFINE_STRING, "pkey"},
  });
  structDefine = kFields;
}
