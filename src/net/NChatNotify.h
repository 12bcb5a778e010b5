#pragma once

#include "net/NDataObject.h"

// A notice from the chat server: a text and a free-form object.
class NChatNotify : public NDataObject {
  PLATFORM_CLASS("NChatNotify")

 public:
  NChatNotify();

  platform::Value msg() const { return Text("msg", std::string()); }
  void set_msg(const platform::Value& value) { SetText("msg", value); }
  // An ASObject, or none.
  platform::Value other() const;
  void set_other(const platform::Value& value);
};
