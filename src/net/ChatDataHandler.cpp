#include "net/ChatDataHandler.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "core/StringTools.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "model/RoomInfo.h"
#include "model/UserData.h"
#include "net/ASObject.h"
#include "net/BusCalls.h"
#include "net/ByteSocketHanler.h"
#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NamesAbove.h"
#include "net/NChatNotify.h"
#include "net/NRoomInfo.h"
#include "net/NRoomList.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ValueJson.h"

platform::Handle<ChatDataHandler> ChatDataHandler::onlyone;
platform::Handle<platform::GameObject> ChatDataHandler::OnlinePlayer;
std::shared_ptr<NChatMsg> ChatDataHandler::talk;
std::shared_ptr<NChatMsg> ChatDataHandler::tmpPrivate;
std::shared_ptr<NChatMsg> ChatDataHandler::tmpworld;

std::vector<std::shared_ptr<NChatMsg>>& ChatDataHandler::chatInfo() {
  static std::vector<std::shared_ptr<NChatMsg>> messages{std::make_shared<NChatMsg>(), std::make_shared<NChatMsg>(),
                                                         std::make_shared<NChatMsg>()};
  return messages;
}

namespace {

using Vorno::Game::HallInfo;
using Vorno::Game::Player;
using Vorno::Game::RoomInfo;

// The chat session's object, as the rest of the client finds it.
constexpr std::string_view kSocketObject = "Socket";

// The game type of the table being entered or shown. It belongs to the shell
// layer, so it is read by name; unregistered, it reads as none (0).
int CurrentGameType() {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(net::above::kGameType.className);
  const platform::PropertyInfo* property = info ? registry.FindProperty(*info, net::above::kGameType.member, true) : nullptr;
  if (!property || !property->get) return 0;
  return static_cast<int>(property->get(platform::Value()).AsInt());
}

std::shared_ptr<RoomInfo> FindRoom(std::int32_t id) {
  return id == 0 ? nullptr : RoomData::FindRoomByID(std::to_string(id));
}

void AddOnline(const std::shared_ptr<RoomInfo>& room, std::int32_t by) {
  if (room) room->set_onlineNum(room->onlineNum() + by);
}

// The stored record takes every value of the received one, those copied out
// of its `other` object included.
void CopyFields(NChatInfo& stored, const NChatInfo& received) {
  for (const auto& [key, value] : received.prop.Entries()) {
    if (key.IsText()) stored.SET(key.text(), value);
  }
}

std::string Text(const platform::Value& value) { return value.IsNull() ? std::string() : value.ToString(); }

std::shared_ptr<NDataObject> ReadBody(const NDataPack& pack, std::shared_ptr<NDataObject> record) {
  const std::shared_ptr<ByteArray> body = pack.body();
  if (!body) return nullptr;
  body->SetPosition(0);
  record->readExternal(*body);
  return record;
}

// A chat message of `type` from the signed-in player.
std::shared_ptr<NChatMsg> FromPlayer(std::uint8_t type, const std::string& msg) {
  const std::shared_ptr<Player> player = HallInfo::instance()->RequiredPlayer();
  auto message = std::make_shared<NChatMsg>();
  message->set_type(type);
  message->set_fromid(player->uid());
  message->set_fromname(platform::Value(player->username()));
  message->set_fromnick(platform::Value(player->nickname()));
  message->set_msg(platform::Value(msg));
  return message;
}

}  // namespace

std::shared_ptr<ChatDataHandler> ChatDataHandler::Self() {
  return std::static_pointer_cast<ChatDataHandler>(shared_from_this());
}

void ChatDataHandler::Awake() {
  if (!onlyone) {
    onlyone = Self();
    registered_ = true;
    if (const auto holder = platform::GameObject::Find(kSocketObject)) {
      socket = std::dynamic_pointer_cast<ByteSocketHanler>(holder->GetComponent("ByteSocketHanler"));
    }
    Subscribe(true);
  }
  OnlinePlayer = platform::GameObject::Find("OnlinePlayerButton");
}

void ChatDataHandler::Subscribe(bool on) {
  if (!socket) return;
  const auto connect = SocketEventHandler::Bind(Self(), &ChatDataHandler::onSocketConnect);
  const auto disconnect = SocketEventHandler::Bind(Self(), &ChatDataHandler::onSocketDisconnect);
  const auto receive = DataReceiver::Bind(Self(), &ChatDataHandler::onReceive);
  if (on) {
    socket->OnReceive.Add(receive);
    socket->onSocketDisconnect.Add(disconnect);
    socket->onSocketConnect.Add(connect);
  } else {
    socket->OnReceive.Remove(receive);
    socket->onSocketDisconnect.Remove(disconnect);
    socket->onSocketConnect.Remove(connect);
  }
}

void ChatDataHandler::Start() {
  if (!registered_) return;
  if (socket && !socket->isConnected) StartCoroutine(DelayedConnect());
  StartListening();
}

platform::Routine ChatDataHandler::DelayedConnect() {
  co_await platform::WaitForSeconds{4};
  if (const std::shared_ptr<ByteSocketHanler> session = socket) {
    try {
      session->connectServer();
    } catch (const std::exception& error) {
      platform::Log::Error(std::string("chat connect failed: ") + error.what());
    }
  }
  Debuger::LogError("ChatDataHandler-----------------");
}

void ChatDataHandler::StartListening() {
  if (listening_) return;
  try {
    Messenger::AddListener(ComEvent::GAME_CHAT_SEND_PUBLIC,
                           Callback<platform::Value, platform::Value>::Bind(Self(), &ChatDataHandler::OnSendPublic));
    Messenger::AddListener(
        ComEvent::GAME_CHAT_SEND_PRIVATE,
        Callback<platform::Value, platform::Value, platform::Value, platform::Value>::Bind(
          Self(), &ChatDataHandler::OnSendPrivate));
    Messenger::AddListener(ComEvent::GAME_CHAT_CHANGE_INFO_DATA,
                           Callback<platform::Value>::Bind(Self(), &ChatDataHandler::OnChangeInfo));
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  while the chat handler starts listening");
  }
  listening_ = true;
}

void ChatDataHandler::StopListening() {
  if (!listening_) return;
  listening_ = false;
  net_bus::RemoveListenerQuietly(
      ComEvent::GAME_CHAT_SEND_PUBLIC,
      Callback<platform::Value, platform::Value>::Bind(Self(), &ChatDataHandler::OnSendPublic));
  net_bus::RemoveListenerQuietly(
      ComEvent::GAME_CHAT_SEND_PRIVATE,
      Callback<platform::Value, platform::Value, platform::Value, platform::Value>::Bind(
          Self(), &ChatDataHandler::OnSendPrivate));
  net_bus::RemoveListenerQuietly(ComEvent::GAME_CHAT_CHANGE_INFO_DATA,
                                 Callback<platform::Value>::Bind(Self(), &ChatDataHandler::OnChangeInfo));
}

void ChatDataHandler::OnDestroy() {
  if (!registered_) return;
  StopListening();
  Subscribe(false);
  if (onlyone.get() == this) onlyone.reset();
}

void ChatDataHandler::Update() {
  if (deltatime > 0) {
    deltatime -= static_cast<float>(platform::Time::deltaTime());
  } else {
    deltatime = PINGTIME;
    send(0, platform::Value());
  }
  if (connected >= 2 && !offlinemsgs.empty()) {
    const std::shared_ptr<NDataPack> pack = offlinemsgs.front();
    offlinemsgs.erase(offlinemsgs.begin());
    if (socket) socket->send(pack);
  }
}

void ChatDataHandler::send(std::int32_t cmd, const platform::Value& body) {
  const std::shared_ptr<NDataPack> pack = NDataPack::Make(cmd, 0, body);
  if (connected != 0) {
    if (socket) socket->send(pack);
    return;
  }
  if (offlinemsgs.size() >= kMaxOfflineMsgs) {
    platform::Log::Warning("chat: " + std::to_string(kMaxOfflineMsgs) +
                           " packs wait for the connection; the oldest (type " +
                           std::to_string(offlinemsgs.front()->type()) + ") is dropped");
    offlinemsgs.erase(offlinemsgs.begin());
  }
  offlinemsgs.push_back(pack);
}

void ChatDataHandler::onSocketConnect() {
  connected = 1;
  Debuger::Log("Chat login connect=" + std::to_string(connected));
  auto login = std::make_shared<ChatLogin>();
  const std::optional<platform::Value> parsed =
      UserData::shortpkey ? platform::FromJson(*UserData::shortpkey) : std::nullopt;
  const std::shared_ptr<platform::ValueDict> key = parsed ? parsed->AsDict() : nullptr;
  if (!key) {
    // Nothing to log in with: the login goes out empty, and the line names
    // no part of the key.
    platform::Log::Warning("chat: the login key is not a JSON object");
  } else {
    login->set_nickname(platform::Value(StringTools::urlDecode(Text(key->Get("nn"))).value_or(std::string())));
    login->set_uid(static_cast<std::int32_t>(key->Get("uid").AsInt()));
    login->set_username(platform::Value(Text(key->Get("un"))));
    login->set_pkey(platform::Value(Text(key->Get("key"))));
  }
  send(1, platform::Value(std::static_pointer_cast<NDataObject>(login)));
}

void ChatDataHandler::onSocketDisconnect() { connected = 0; }

void ChatDataHandler::onReceive(std::shared_ptr<NDataPack> pack) {
  if (!pack) return;
  try {
    switch (pack->type()) {
      case 1:
        Debuger::LogError("Chat server Login success.......");
        CHAT_CHANGE_INFO(10);
        break;
      case 2: {
        auto message = std::make_shared<NChatMsg>();
        ReadBody(*pack, message);
        message->set_result(pack->result());
        Debuger::Log("CHAT_MSG____" + message->ToString());
        net_bus::BroadcastSafely(ComEvent::GAME_CHAT_RECEIVE_DATA, platform::Value(2),
                        platform::Value(std::static_pointer_cast<NDataObject>(message)));
        break;
      }
      case 6:
        connected = 2;
        Debuger::Log("chat is success;connected=" + std::to_string(connected));
        break;
      case 7:
        HandlePresence(*pack);
        break;
      case 19: {
        auto rooms = std::make_shared<NRoomList>();
        ReadBody(*pack, rooms);
        const platform::Value list = rooms->list();
        if (const auto entries = list.AsList()) {
          for (const platform::Value& entry : *entries) {
            const auto room = entry.AsObject<NRoomInfo>();
            if (!room) continue;
            Debuger::Log("roomid,tableid" + Text(room->roomid()) + "," + std::to_string(room->tableid()) +
                         ",onlinenum:" + std::to_string(room->onlinenum()));
          }
        }
        break;
      }
      case 20: {
        auto notice = std::make_shared<NChatNotify>();
        ReadBody(*pack, notice);
        net_bus::BroadcastSafely(ComEvent::GAME_CHAT_RECEIVE_DATA, platform::Value(20),
                        platform::Value(std::static_pointer_cast<NDataObject>(notice)));
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& error) {
    platform::Log::Error("chat: pack " + std::to_string(pack->type()) + " cannot be read: " + error.what());
  }
}

void ChatDataHandler::HandlePresence(const NDataPack& pack) {
  auto update = std::make_shared<NChatInfo>(NChatInfo::ToRead{});
  ReadBody(pack, update);
  update->set_cmd(pack.result());
  const std::int32_t uid = update->uid();
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  if (const std::shared_ptr<Player> player = hall->player(); player && player->uid() == uid) {
    Debuger::Log("########CHANGE!!!!!####:" + std::to_string(uid) + "=" + std::to_string(update->tableid()) + "=" +
                 std::to_string(update->roomidx()));
  }
  OnlineUserMap& online = *hall->onlineListSort;
  const auto stored = std::dynamic_pointer_cast<NChatInfo>(online.get_Item(uid));
  if (!stored) {
    // A user first heard of as offline is not online anywhere.
    if (!update->online()) return;
    online.set_Item(uid, update);
    AddOnline(FindRoom(update->id()), 1);
    return;
  }
  if (!update->online()) {
    AddOnline(FindRoom(stored->id()), -1);
    online.Remove(uid);
    return;
  }
  if (update->id() == 0) {
    if (const auto room = FindRoom(stored->id())) {
      AddOnline(room, -1);
      stored->set_id(0);
      stored->set_roomid(update->roomid());
    }
    CopyFields(*stored, *update);
    return;
  }
  if (stored->id() != 0) AddOnline(FindRoom(stored->id()), -1);
  if (const auto room = FindRoom(update->id())) {
    AddOnline(room, 1);
    stored->set_id(update->id());
    stored->set_roomid(update->roomid());
    const std::string roomid = Text(update->roomid());
    const char last = roomid.empty() ? '0' : roomid.back();
    room->set_roomidx((last >= '0' && last <= '9' ? last - '0' : 0) - 1);
    room->set_tableid(update->tableid());
  }
  CopyFields(*stored, *update);
}

void ChatDataHandler::CHAT_CHANGE_INFO(std::int32_t gameid) {
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  const std::shared_ptr<Player> player = hall->RequiredPlayer();
  auto info = std::make_shared<NChatInfo>();
  info->set_uid(player->uid());
  info->set_golds(static_cast<std::uint64_t>(player->chip()));
  info->set_online(gameid > 0);
  auto other = std::make_shared<ASObject>();
  other->Add("username", platform::Value(player->username()));
  other->Add("vip", platform::Value(player->vip()));
  other->Add("level", platform::Value(player->level()));
  other->gid = gameid;
  std::shared_ptr<RoomInfo> room;
  switch (CurrentGameType()) {
    case 9:
      room = hall->currentBaccRoomInfo();
      break;
    case 10:
      room = hall->currentRoomInfo();
      break;
    case 21:
      room = hall->currentRouRoomInfo();
      break;
    default:
      break;
  }
  if (room) {
    info->set_roomid(platform::Value(room->roomid()));
    info->set_tableid(room->tableid());
    info->set_roomidx(room->roomidx());
    other->Add("rid", platform::Value(room->rid()));
    std::int32_t id = 0;
    try {
      id = static_cast<std::int32_t>(std::stol(room->id()));
    } catch (const std::exception&) {
      platform::Log::Warning("chat: the room id \"" + room->id() + "\" is not a number");
    }
    other->Add("id", platform::Value(id));
  } else {
    other->Add("id", platform::Value(0));
  }
  info->set_other(platform::Value(other));
  send(7, platform::Value(std::static_pointer_cast<NDataObject>(info)));
}

void ChatDataHandler::CHAT_SEND_MESSAGE(const std::string& msg, std::uint8_t type) {
  platform::Log::Info("chat send::::" + msg);
  const std::shared_ptr<NChatMsg> message = FromPlayer(type, msg);
  SetGameChatType(*message);
  platform::Log::Info(message->ToString());
  if (HallInfo::instance()->RequiredPlayer()->vip() == 9) message->set_type(NChatMsg::TYPE_GM);
  send(2, platform::Value(std::static_pointer_cast<NDataObject>(message)));
}

void ChatDataHandler::DiamondCard_SEND_MESSAGE(const std::string& msg, std::uint8_t type) {
  const std::shared_ptr<NChatMsg> message = FromPlayer(type, msg);
  SetGameChatType(*message);
  send(2, platform::Value(std::static_pointer_cast<NDataObject>(message)));
}

void ChatDataHandler::PRIVATE_SEND_MESSAGE(std::int32_t toid, const std::string& toname, const std::string& tonick,
                                           const std::string& msg) {
  const std::shared_ptr<NChatMsg> message = FromPlayer(NChatMsg::TYPE_PRIVATE, msg);
  message->set_toid(toid);
  message->set_toname(platform::Value(toname));
  message->set_tonick(platform::Value(tonick));
  SetGameChatType(*message);
  // A private text is the players' own: only the gated debug log sees it.
  Debuger::Log("this i s my-----------------------" + msg);
  send(2, platform::Value(std::static_pointer_cast<NDataObject>(message)));
}

void ChatDataHandler::SetGameChatType(NChatMsg& body) {
  auto other = std::make_shared<ASObject>();
  const int game = CurrentGameType();
  if (game == 9 || game == 10 || game == 21) other->gid = game;
  body.set_other(platform::Value(other));
}

void ChatDataHandler::OnSendPublic(const platform::Value& text, const platform::Value& type) {
  const std::string msg = Text(text);
  const auto chatType = static_cast<std::uint8_t>(type.AsInt());
  Debuger::LogError("GAME_CHAT_SEND_PUBLIC---" + msg + "/_type:" + std::to_string(chatType));
  CHAT_SEND_MESSAGE(msg, chatType);
}

void ChatDataHandler::OnSendPrivate(const platform::Value& toid, const platform::Value& toname,
                                    const platform::Value& tonick, const platform::Value& text) {
  const auto id = static_cast<std::int32_t>(toid.AsInt());
  Debuger::LogError("GAME_CHAT_SEND_PRIVATE---" + Text(text) + "/" + std::to_string(id) + "/" + Text(toname));
  PRIVATE_SEND_MESSAGE(id, Text(toname), Text(tonick), Text(text));
}

void ChatDataHandler::OnChangeInfo(const platform::Value& gameid) {
  CHAT_CHANGE_INFO(static_cast<std::int32_t>(gameid.AsInt()));
}

std::string ChatDataHandler::HandCharacter(const std::string& s, std::int32_t len) {
  std::int32_t width = 0;
  std::size_t at = 0;
  while (at < s.size()) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = lead;
    if (size == 3 && at + 2 < s.size()) {
      code = (char32_t{lead} & 0x0F) << 12 | (char32_t(static_cast<unsigned char>(s[at + 1])) & 0x3F) << 6 |
             (char32_t(static_cast<unsigned char>(s[at + 2])) & 0x3F);
    }
    const std::int32_t columns = code >= 0x4E00 && code <= 0x9FA5 ? 2 : 1;
    if (width + columns > len) return s.substr(0, at) + "...";
    width += columns;
    at += size;
  }
  return s;
}

void ChatDataHandler::DelayChatBg(const std::shared_ptr<platform::GameObject>& obj) {
  if (obj) StartCoroutine(DestroyLater(obj));
}

platform::Routine ChatDataHandler::DestroyLater(std::shared_ptr<platform::GameObject> obj) {
  co_await platform::WaitForSeconds{2};
  platform::Object::Destroy(obj);
}
