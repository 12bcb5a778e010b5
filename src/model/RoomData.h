#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/ChannelInfo.h"
#include "model/RoomInfo.h"
#include "model/RoomServiceInfo.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// The server lists of the session and the lookup tables of the lobby: the
// game-server and chat-server lists, the blackjack channels, the chip values
// and two indexes of the blackjack rooms. Reads the JSON texts the login and
// lobby servers send (server lists, the room lists of each game into the hall
// record, chips, the hall configuration, small lobby values) and selects the
// current room when a table is entered. Not on the scripts' export list; they
// reach it by its full name. Every reader reports bad input to its caller as
// an error; what it stored before the error stays. Main thread only.
class RoomData {
  PLATFORM_CLASS_NAME("RoomData")

 public:
  RoomData() = delete;

  using RoomPtr = std::shared_ptr<Vorno::Game::RoomInfo>;

  static std::vector<std::shared_ptr<RoomServiceInfo>> roomServices;
  static std::vector<std::shared_ptr<RoomServiceInfo>> chatServices;
  // One per blackjack room, in room-list order.
  static std::vector<std::shared_ptr<ChannelInfo>> channelsInfo;
  // Emptied by the baccarat reader; nothing adds to it.
  static platform::ValueList channelsBaccInfo;
  static std::shared_ptr<ChannelInfo> currentChannelInfo;
  // The chip values in server order; never emptied.
  static std::vector<std::int32_t> coinsList;
  // Blackjack rooms by roomid and by composite id; the first room with a key wins.
  static std::map<std::string, RoomPtr> roomlistsort;
  static std::map<std::string, RoomPtr> roomlistsort2;

  // Server lists: a JSON array of {"host": text, "port": integer}; the list
  // is emptied, then refilled (entries without a host are skipped). The game
  // servers take the port as a number or a text of digits, and skip a bad
  // entry with a warning; the chat servers need a text of digits and stop at
  // a bad entry with an error. A text that is no array empties the list and
  // fails. With `log`, the text and each entry read are debug-logged.
  static void ReadRoomServices(std::string_view json, bool log);
  static void ReadChatServices(std::string_view json, bool log);
  static void analyzeRoomServicesInfo(std::string_view json) { ReadRoomServices(json, true); }
  static void analyzeChatServicesInfo(std::string_view json) { ReadChatServices(json, false); }

  // Room lists of blackjack, baccarat, roulette and slot: each room object
  // becomes a new RoomInfo in the hall's list (RoomListReader.cpp tells how
  // the four differ). Each room is read whole before it is added, so the
  // blackjack rooms, indexes and channels stay in step.
  static void analyzeChannelInfo(std::string_view json);
  static void analyzeBaccChannelInfo(std::string_view json);
  static void analyzeRouChannelInfo(std::string_view json);
  static void analyzeSlotChannelInfo(std::string_view json);

  // The chip list: a JSON array of chip values (32-bit), read whole, then
  // appended to coinsList; then every channel appends its chips from its
  // chip text. A bad list adds nothing.
  static void analyzeCoinsList(std::string_view json);
  // Index of the first equal value in coinsList, or -1.
  static std::int32_t getCoinIndex(std::int64_t value);

  // The hall configuration into the player record.
  static void analyzeturnPlateList(std::string_view json);
  // The player's viptusers from a decimal text; nil or empty is ignored.
  static void analyzeTuserData(std::string_view text);
  // The hall's quickJoin and first_pay_bonus: set when the text is a JSON
  // object, otherwise left alone.
  static void analyQuickJoin(std::string_view json);
  static void analyfirst_pay_bonus(std::string_view json);
  // The player's comment := the text.
  static void analyRateComment(std::string_view text);
  // The hall's first_pay and second_pay (a JSON array, else nil) and
  // default_chat (a JSON object, else nil); always set.
  static void analyfirst_pay(std::string_view json);
  static void analysecond_pay(std::string_view json);
  static void analyDefaultChat(std::string_view json);

  // The blackjack room with this composite id, or null.
  static RoomPtr FindRoomByID(std::string_view id);
  // The first blackjack room with these roomid, rid and tableid, or null.
  static RoomPtr FindRoomByID(std::string_view roomid, std::int32_t rid, std::int32_t tableid);

  // Selects blackjack room `index` and its channel (both cleared for a
  // negative index) and has the chat handler announce it (game 10). An index
  // outside either list fails before anything changes.
  static void selectRoom(std::int32_t index);
  static void BastChatInfo(std::int32_t index) { selectRoom(index); }
  // Selects a baccarat (game 9) or roulette (game 21) room and enters its
  // table; a negative index clears the room and the channel.
  static void selectBaccRoom(std::int32_t index);
  static void selectRouRoom(std::int32_t index);
  // With five blackjack rooms, enters the fifth as the gamblers' duel table;
  // with fewer, clears the game type and the gamblers'-duel flag.
  static void EnterGamblersDuelRoom();
};
