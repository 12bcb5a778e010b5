/*
 * Registers the poker hand names, the classifying call and its two result records with the script
 * class registry. A script calls classifyPokers, gets a PokersInfo back and can compare its Rtype
 * with the CardType constants. The quoted names are what scripts write, so changing one breaks the
 * scripts that use it.
 */
#include "games/CardType.h"
#include "games/GamesClasses.h"
#include "games/PokerInfo.h"
#include "games/PokerManager.h"
#include "games/PokerUtil.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclarePokerClasses(platform::ClassRegistry& registry) {
  using T = CardType;
  platform::ClassBuilder<CardType>("CardType")
      .Enum("CT_INVALID", T::CT_INVALID)
      .Enum("CT_HIGHCARD", T::CT_HIGHCARD)
      .Enum("CT_ONEPAIR", T::CT_ONEPAIR)
      .Enum("CT_TWOPAIRS", T::CT_TWOPAIRS)
      .Enum("CT_THREEOFKIND", T::CT_THREEOFKIND)
      .Enum("CT_STRAIGHT", T::CT_STRAIGHT)
      .Enum("CT_FLUSH", T::CT_FLUSH)
      .Enum("CT_FULLHOUSE", T::CT_FULLHOUSE)
      .Enum("CT_FOUROFAKIND", T::CT_FOUROFAKIND)
      .Enum("CT_STRAIGHTFLUSH", T::CT_STRAIGHTFLUSH)
      .Enum("CT_ROYALFLUSH", T::CT_ROYALFLUSH)
      .Register(registry);
  platform::ComponentClass<PokerUtil>().Static("classifyPokers", &PokerUtil::classifyPokers).Register(registry);
  platform::ClassBuilder<PokerInfo>()
      .Constructor<>()
      .Field("Type", &PokerInfo::Type)
      .Field("Num", &PokerInfo::Num)
      .Field("Sname", &PokerInfo::Sname)
      .Register(registry);
  // Rcardlist is a plain Value holding a list of PokerInfo objects; their fields are readable
  // through the registration just above.
  platform::ClassBuilder<PokersInfo>()
      .Constructor<>()
      .Field("Rtype", &PokersInfo::Rtype)
      .Field("Rcardlist", &PokersInfo::Rcardlist)
      .Register(registry);
  // The classifier's own operations work on host lists; templates may still name it.
  platform::ComponentClass<PokerManager>().Register(registry);
}

}  // namespace Lbind
