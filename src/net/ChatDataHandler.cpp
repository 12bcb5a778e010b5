#include "net/ChatDataHandler.h"

#include "model/HallInfo.h"
#include "net/NChatInfo.h"

void ChatDataHandler::send(std::int32_t cmd, const platform::Value& body) {
  offlinemsgs.push_back(NDataPack::Make(cmd, 0, body));
}

void ChatDataHandler::CHAT_CHANGE_INFO(std::int32_t gameid) {
  const std::shared_ptr<Vorno::Game::Player> player = Vorno::Game::HallInfo::instance()->RequiredPlayer();
  auto info = std::make_shared<NChatInfo>();
  info->set_uid(player->uid());
  info->set_golds(static_cast<std::uint64_t>(player->chip()));
  info->set_online(gameid > 0);
  send(7, platform::Value(info));
}
