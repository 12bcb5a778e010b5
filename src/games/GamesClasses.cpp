#include "games/GamesClasses.h"

void RegisterGamesClasses(platform::ClassRegistry& registry) {
  Lbind::DeclarePokerClasses(registry);
  Lbind::DeclareTableRecords(registry);
}
