#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Debuger.h"
#include "games/PokerManager.h"
#include "support/LogCapture.h"

namespace {

using T = CardType;
using Codes = std::vector<std::string>;

PokerManager::Cards Read(const Codes& codes) {
  PokerManager::Cards cards;
  for (const std::string& code : codes) cards.push_back(PokerManager::convertPoker(code));
  return cards;
}

// The codes of a result, as the scripts see them (without "gt_").
Codes CodesOf(const PokerManager::Cards& cards) {
  Codes codes;
  for (const Pokercard& card : cards) codes.push_back(card.Sname.substr(3));
  return codes;
}

struct Hand {
  std::string_view what;
  Codes given;
  CardType type;
  Codes made;
};

// Suit digit first, rank second ("1" the ace, "T" the ten). Cards of equal
// rank come out in the order the finders leave them: as given for two to
// four cards and for four of a kind and full houses, in ascending suit
// order for the other classes of five to seven cards.
const std::vector<Hand> kHands{
    {"two: pair", {"1K", "2K"}, T::CT_ONEPAIR, {"1K", "2K"}},
    {"two: the higher first", {"29", "1K"}, T::CT_HIGHCARD, {"1K", "29"}},
    {"two: unknown ranks pair as rank 0", {"1A", "2k"}, T::CT_ONEPAIR, {"1A", "2k"}},
    {"two: the same code twice", {"3Q", "3Q"}, T::CT_ONEPAIR, {"3Q", "3Q"}},
    {"three: triple as given", {"35", "15", "25"}, T::CT_THREEOFKIND, {"35", "15", "25"}},
    {"three: pair", {"33", "1Q", "23"}, T::CT_ONEPAIR, {"33", "23"}},
    {"four: four alike, no kicker", {"37", "17", "27", "47"}, T::CT_FOUROFAKIND, {"37", "17", "27", "47"}},
    {"four: no straight flush from four", {"1T", "1J", "1Q", "1K"}, T::CT_HIGHCARD, {"1K", "1Q", "1J", "1T"}},
    {"four: two pairs", {"19", "24", "29", "14"}, T::CT_TWOPAIRS, {"19", "29", "24", "14"}},
    {"four: a triple outranks", {"39", "19", "1K", "29"}, T::CT_THREEOFKIND, {"39", "19", "29"}},
    {"five: royal flush", {"1T", "1J", "1Q", "1K", "11"}, T::CT_ROYALFLUSH, {"11", "1K", "1Q", "1J", "1T"}},
    {"five: the same ranks in mixed suits", {"1T", "2J", "3Q", "4K", "11"}, T::CT_STRAIGHT, {"11", "4K", "3Q", "2J", "1T"}},
    {"five: ace-to-five straight flush ends with the 5",
     {"25", "24", "23", "22", "21"}, T::CT_STRAIGHTFLUSH, {"21", "22", "23", "24", "25"}},
    {"five: suit 7 is not searched for straight flushes",
     {"79", "78", "77", "76", "75"}, T::CT_FLUSH, {"79", "78", "77", "76", "75"}},
    {"five: four alike as given", {"2Q", "1Q", "4Q", "3Q", "15"}, T::CT_FOUROFAKIND, {"2Q", "1Q", "4Q", "3Q"}},
    {"five: full house", {"39", "1K", "19", "2K", "29"}, T::CT_FULLHOUSE, {"39", "19", "29", "1K", "2K"}},
    {"five: duplicates make a full house before a flush",
     {"13", "15", "13", "15", "13"}, T::CT_FULLHOUSE, {"13", "13", "13", "15", "15"}},
    {"five: flush", {"12", "15", "19", "1J", "13"}, T::CT_FLUSH, {"1J", "19", "15", "13", "12"}},
    {"five: ace-to-five straight", {"15", "33", "11", "44", "22"}, T::CT_STRAIGHT, {"11", "22", "33", "44", "15"}},
    {"five: 1A is no ace", {"1A", "2K", "3Q", "4J", "1T"}, T::CT_HIGHCARD, {"2K", "3Q", "4J", "1T", "1A"}},
    {"five: triple by suit", {"4Q", "2Q", "3Q", "15", "27"}, T::CT_THREEOFKIND, {"2Q", "3Q", "4Q"}},
    {"five: two pairs by suit", {"3K", "45", "1K", "25", "19"}, T::CT_TWOPAIRS, {"1K", "3K", "25", "45"}},
    {"five: pair by suit", {"4J", "13", "2J", "17", "39"}, T::CT_ONEPAIR, {"2J", "4J"}},
    {"five: high card", {"12", "24", "37", "49", "3K"}, T::CT_HIGHCARD, {"3K", "49", "37", "24", "12"}},
    {"six: a second 8 neither hides the straight nor joins it",
     {"39", "28", "48", "37", "16", "25"}, T::CT_STRAIGHT, {"39", "28", "37", "16", "25"}},
    {"six: the highest of two straights", {"24", "19", "35", "28", "46", "37"}, T::CT_STRAIGHT, {"19", "28", "37", "46", "35"}},
    {"six: the five highest of six suited", {"12", "14", "16", "18", "1T", "1Q"}, T::CT_FLUSH, {"1Q", "1T", "18", "16", "14"}},
    {"seven: a triple, a rank between, a lower triple",
     {"3K", "1K", "2K", "19", "35", "15", "25"}, T::CT_FULLHOUSE, {"3K", "1K", "2K", "35", "15"}},
    {"seven: the triple first, then the pair",
     {"1K", "19", "2K", "29", "39", "14", "23"}, T::CT_FULLHOUSE, {"19", "29", "39", "1K", "2K"}},
    {"seven: two triples", {"19", "29", "39", "1K", "2K", "3K", "45"}, T::CT_FULLHOUSE, {"1K", "2K", "3K", "19", "29"}},
    {"seven: four alike beat a triple", {"19", "29", "39", "1K", "2K", "3K", "4K"}, T::CT_FOUROFAKIND,
     {"1K", "2K", "3K", "4K"}},
    {"seven: the highest of three straights", {"34", "1T", "29", "38", "47", "16", "25"}, T::CT_STRAIGHT,
     {"1T", "29", "38", "47", "16"}},
    {"seven: the five highest of seven suited", {"22", "24", "26", "28", "2T", "2Q", "2K"}, T::CT_FLUSH,
     {"2K", "2Q", "2T", "28", "26"}},
    {"seven: a straight flush beats a higher straight", {"2T", "19", "18", "3J", "17", "16", "15"},
     T::CT_STRAIGHTFLUSH, {"19", "18", "17", "16", "15"}},
    {"seven: a wheel straight flush beats a six-high straight", {"26", "11", "12", "13", "14", "15", "3K"},
     T::CT_STRAIGHTFLUSH, {"11", "12", "13", "14", "15"}},
    {"seven: suit 5 straight flush is a flush", {"59", "58", "57", "56", "55", "14", "2K"}, T::CT_FLUSH,
     {"59", "58", "57", "56", "55"}},
    {"seven: wheel with a second 5", {"25", "11", "22", "33", "44", "15", "3K"}, T::CT_STRAIGHT,
     {"11", "22", "33", "44", "15"}},
    {"seven: three pairs give the two highest", {"37", "15", "1K", "29", "2K", "19", "25"}, T::CT_TWOPAIRS,
     {"1K", "2K", "19", "29"}},
    {"seven: triple by suit", {"3Q", "1Q", "2Q", "15", "27", "49", "4J"}, T::CT_THREEOFKIND, {"1Q", "2Q", "3Q"}},
    {"seven: high card, all seven", {"12", "24", "37", "49", "3K", "1J", "45"}, T::CT_HIGHCARD,
     {"3K", "1J", "49", "37", "45", "24", "12"}},
};

TEST(PokerManager, ClassifiesEveryClassWithTheCardsThatMakeIt) {
  for (const Hand& hand : kHands) {
    PokerManager::Cards cards = Read(hand.given);
    const AllPokerInfo info = PokerManager::classifyPokers(cards);
    EXPECT_EQ(info.Rtype, hand.type) << hand.what;
    ASSERT_TRUE(info.Rcardlist.has_value()) << hand.what;
    EXPECT_EQ(CodesOf(*info.Rcardlist), hand.made) << hand.what;
  }
}

TEST(PokerManager, LeavesTheGivenListInRankOrder) {
  PokerManager::Cards cards = Read({"4Q", "27", "2Q", "15", "3Q"});
  PokerManager::classifyPokers(cards);
  EXPECT_EQ(CodesOf(cards), (Codes{"2Q", "3Q", "4Q", "27", "15"})) << "equal ranks by ascending suit";
  cards = Read({"4Q", "27", "2Q"});
  PokerManager::classifyPokers(cards);
  EXPECT_EQ(CodesOf(cards), (Codes{"4Q", "2Q", "27"})) << "equal ranks as given";
}

TEST(PokerManager, ReadsCodesBySuitDigitAndRankCharacter) {
  const struct {
    std::string_view code;
    int type, num;
  } cases[] = {{"11", 1, 14}, {"92", 9, 2}, {"09", 0, 9}, {"3T", 3, 10}, {"4J", 4, 11}, {"2Q", 2, 12},
               {"1K", 1, 13}, {"1A", 1, 0},  {"1k", 1, 0}, {"10", 1, 0},  {"5?", 5, 0}};
  for (const auto& c : cases) {
    const Pokercard card = PokerManager::convertPoker(c.code);
    EXPECT_EQ(card.Type, c.type) << c.code;
    EXPECT_EQ(card.Num, c.num) << c.code;
    EXPECT_EQ(card.Sname, "gt_" + std::string(c.code));
  }
  EXPECT_EQ(PokerManager::convertPoker("1K-spare").Sname, "gt_1K-spare") << "further characters stay in the name";
  EXPECT_EQ(PokerManager::convertPoker("1K-spare").Num, 13);
  for (std::string_view bad : {"", "1", "XK", " 1K", "\xC2\xB9K"}) {
    EXPECT_THROW(PokerManager::convertPoker(bad), std::invalid_argument) << '"' << bad << '"';
  }
}

class PokerManagerLog : public ::testing::Test {
 protected:
  PokerManagerLog() { Debuger::isOpenDebug = true; }
  ~PokerManagerLog() override { Debuger::isOpenDebug = false; }
  support::LogCapture log;
};

TEST_F(PokerManagerLog, FiveToSevenCardsNameTheirClassAndFewerLogNothing) {
  PokerManager::Cards royal = Read({"1T", "1J", "1Q", "1K", "11"});
  PokerManager::classifyPokers(royal);
  PokerManager::Cards pair = Read({"1K", "2K", "35", "47", "29", "3J"});
  PokerManager::classifyPokers(pair);
  PokerManager::Cards four = Read({"1K", "2K", "3K", "4K"});
  PokerManager::classifyPokers(four);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"STRAIGHTFLUSH", "CT_ONEPAIR"}));
}

TEST_F(PokerManagerLog, OtherCountsAreInvalidAndLogTheirCards) {
  PokerManager::Cards one = Read({"1K"});
  const AllPokerInfo info = PokerManager::classifyPokers(one);
  EXPECT_EQ(info.Rtype, T::CT_INVALID);
  EXPECT_FALSE(info.Rcardlist.has_value());
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"gt_1K,t:1,n:13", "Poker is wrong "}));

  log.Clear();
  PokerManager::Cards none;
  EXPECT_EQ(PokerManager::classifyPokers(none).Rtype, T::CT_INVALID);
  PokerManager::Cards eight = Read({"11", "12", "13", "14", "15", "16", "17", "18"});
  EXPECT_EQ(PokerManager::classifyPokers(eight).Rtype, T::CT_INVALID) << "eight cards hold a straight flush, but too many";
  EXPECT_EQ(log.Count("Poker is wrong "), 2);
  EXPECT_EQ(log.texts().size(), 10u) << "eight card lines and two endings";
}

}  // namespace
