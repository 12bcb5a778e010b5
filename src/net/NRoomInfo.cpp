#include "net/NRoomInfo.h"

NRoomInfo::NRoomInfo() {
  static const FieldList kFields = Fields({
      {DEFINE_STRING, "roomid"},
      {DEFINE_INT32, "tableid"},
      {DEFINE_INT32, "onlinenum"},
  });
  structDefine = kFields;
}
