#pragma once

#include "net/NDataObject.h"

// The rooms: a list of NRoomInfo records. Reading appends to the list the
// record holds.
class NRoomList : public NDataObject {
  PLATFORM_CLASS("NRoomList")

 public:
  NRoomList();

  // The list, or none.
  platform::Value list() const;
  void set_list(const platform::Value& value);
};
