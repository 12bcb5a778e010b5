#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/GameItemInfo.h"

namespace {

TEST(GameItemInfoTest, AnyStonePriceMakesAStoneItem) {
  using Type = GameItemInfo::PRICE_TYPE;
  GameItemInfo item;
  EXPECT_EQ(item.type, Type::PT_CHIP);
  for (const auto& [stones, type] :
       std::vector<std::pair<int, Type>>{{0, Type::PT_CHIP}, {20, Type::PT_STONE}, {-1, Type::PT_STONE}}) {
    item.stonePrice = stones;
    item.chipPrice = 500;
    item.checkType();
    EXPECT_EQ(item.type, type) << stones;
  }
}

}  // namespace
