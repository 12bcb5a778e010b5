#include "games/BJGameRoomSet.h"

std::vector<std::shared_ptr<BJGameRoom>> BJGameRoomSet::roomList;
