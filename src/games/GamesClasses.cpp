#include "games/GamesClasses.h"

void RegisterGamesClasses(platform::ClassRegistry& registry) {
  Lbind::DeclarePokerClasses(registry);
  Lbind::DeclareTexaInit(registry);
  Lbind::DeclareBlackjackRecords(registry);
  Lbind::DeclareRouletteClasses(registry);
}
