#include "ui/HallFloatChatMsg.h"

HallFloatChatMsg::GameScene HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
