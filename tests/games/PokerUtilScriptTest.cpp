#include <gtest/gtest.h>

#include <string>

#include "core/Debuger.h"
#include "platform/runtime/Value.h"
#include "support/ScriptFixture.h"

namespace {

using platform::Value;

// The table scripts' side: codes in, the class and the PokerInfo list out.
class PokerUtilScriptTest : public scripttest::ScriptFixture {
 protected:
  PokerUtilScriptTest() { StartEnv(); }

  // Rtype, then "code:suit:rank" of each card joined by ",".
  platform::ValueList Classify(const std::string& codes) {
    return Run(R"(
      local info = PokerUtil.classifyPokers()" + codes + R"()
      local cards = {}
      for i, card in ipairs(info.Rcardlist) do cards[i] = card.Sname .. ":" .. card.Type .. ":" .. card.Num end
      return info.Rtype, table.concat(cards, ","), #info.Rcardlist
    )").values();
  }
};

TEST_F(PokerUtilScriptTest, AScriptReadsTheClassAndTheCards) {
  EXPECT_EQ(Classify(R"({"1T", "1J", "1Q", "1K", "11"})"),
            (platform::ValueList{Value(10), Value("11:1:14,1K:1:13,1Q:1:12,1J:1:11,1T:1:10"), Value(5)}));
  EXPECT_TRUE(Run("return PokerUtil.classifyPokers({'1K', '2K'}).Rtype == CardType.CT_ONEPAIR").first.AsBool());
  // Numbers stand for their text; keys other than 1..n are taken as the table iterates.
  EXPECT_EQ(Classify("{15, 14, 13, 12, 11}")[0], Value(9)) << "ace to five in one suit";
  const platform::LuaResult keyed = Run(R"(
    local codes, order, made = {first = "1K", second = "2K", third = "3K"}, {}, {}
    for _, code in pairs(codes) do order[#order + 1] = code end
    for i, card in ipairs(PokerUtil.classifyPokers(codes).Rcardlist) do made[i] = card.Sname end
    return table.concat(order, ","), table.concat(made, ",")
  )");
  EXPECT_EQ(keyed.values().at(0), keyed.values().at(1)) << "three alike keep the order they came in";
  const platform::LuaResult names = Run(R"(
    return CardType.CT_INVALID, CardType.CT_HIGHCARD, CardType.CT_TWOPAIRS, CardType.CT_FOUROFAKIND,
           CardType.CT_STRAIGHTFLUSH, CardType.CT_ROYALFLUSH
  )");
  EXPECT_EQ(names.values(), (platform::ValueList{Value(0), Value(1), Value(3), Value(8), Value(9), Value(10)}));
}

TEST_F(PokerUtilScriptTest, NoTableHasNoCardsAndAWrongCountAnEmptyOne) {
  EXPECT_TRUE(Run("local info = PokerUtil.classifyPokers(nil) return info.Rtype == 0 and info.Rcardlist == nil")
                  .first.AsBool());
  Debuger::isOpenDebug = true;
  EXPECT_EQ(Classify(R"({"1K"})"), (platform::ValueList{Value(0), Value(""), Value(0)}));
  EXPECT_EQ(Classify(R"({"11", "12", "13", "14", "15", "16", "17", "18"})")[2], Value(0));
  EXPECT_EQ(Classify("{}")[0], Value(0));
  Debuger::isOpenDebug = false;
  EXPECT_EQ(log.Count("Poker is wrong "), 3);
  EXPECT_TRUE(log.Has("gt_1K,t:1,n:13"));
}

TEST_F(PokerUtilScriptTest, UnreadableCodesFailTheCallWithTheCardNamed) {
  const struct {
    const char* codes;
    const char* says;
  } cases[] = {
      {R"({"1K", "2"})", "card 2: the card code \"2\" is too short"},
      {R"({"1K", "2K", ""})", "card 3: the card code \"\" is too short"},
      {R"({"K1", "2K"})", "card 1: the card code \"K1\" does not start with a suit digit"},
      {R"({"1K", true})", "card 2 is a"},
      {R"({"1K", {"2K"}})", "card 2 is a"},
      {R"("1K2K")", "a table of card codes is needed"},
  };
  for (const auto& c : cases) {
    const platform::LuaResult result =
        Run(std::string("local ok, err = pcall(PokerUtil.classifyPokers, ") + c.codes + ") return ok, err");
    EXPECT_FALSE(result.first.AsBool()) << c.codes;
    EXPECT_NE(result.values().at(1).AsText().find(c.says), std::string::npos) << result.values().at(1).AsText();
  }
}

TEST_F(PokerUtilScriptTest, TheRecordsAreTheScriptsToMakeAndChange) {
  const platform::LuaResult result = Run(R"(
    local card = PokerInfo()
    card.Type, card.Num, card.Sname = 3, 14, "31"
    local hand = PokersInfo()
    hand.Rtype = CardType.CT_FLUSH
    hand.Rcardlist = {card}
    local found = PokerUtil.classifyPokers({"2Q", "3Q"})
    found.Rcardlist[1].Num = 1
    return hand.Rtype, hand.Rcardlist[1].Sname, found.Rcardlist[1].Num, found.Rcardlist[2].Sname
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{Value(6), Value("31"), Value(1), Value("3Q")}));
}

TEST_F(PokerUtilScriptTest, TheTableRecordsAreReachedByFullName) {
  const platform::LuaResult result = Run(R"(
    local configs = GetClass("BJGameConfigs")
    local seat = configs.getSitButtonPos(1)
    return TexaInit == nil, seat.x, seat.y, configs.getBetPos(-1).x, GetClass("BJConfigs").version,
           GetClass("BJConfigs").FRIEND.headImageUrl, #GetClass("BJGameRoomSet").roomList
  )");
  EXPECT_EQ(result.values(), (platform::ValueList{Value(true), Value(438.0), Value(-54.0), Value(0.0), Value("1.1"),
                                                  Value("avatar"), Value(0)}));
}

}  // namespace
