#include "net/NRoomInfo.h"

NRoomInfo::NRoomInfo() {
  structDefine = {
      {DEFINE_STRING, "roomid"},
      {DEFINE_INT32, "tableid"},
      {DEFINE_INT32, "onlinenum"},
  };
}
