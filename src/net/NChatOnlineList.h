#pragma once

#include "net/NDataObject.h"

// The online users: a list of NChatInfo records. Reading appends to the
// list the record holds.
class NChatOnlineList : public NDataObject {
  PLATFORM_CLASS("NChatOnlineList")

 public:
  NChatOnlineList();

  // The list, or none.
  platform::Value list() const;
  void set_list(const platform::Value& value);
};
