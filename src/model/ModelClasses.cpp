#include "model/ModelClasses.h"

#include "model/LayerLinks.h"

void RegisterModelClasses(platform::ClassRegistry& registry) {
  // Records after their base (registered with the core classes); the hall
  // record after the player and room records it holds.
  Lbind::DeclarePlayer(registry);
  Lbind::DeclareRoomInfo(registry);
  Lbind::DeclareHallInfo(registry);
  Lbind::DeclareGameItemInfo(registry);
  Lbind::DeclareSnsUserInfo(registry);
  Lbind::DeclareRoomData(registry);
  Lbind::DeclareUserData(registry);
  Lbind::DeclareLegacyRecords(registry);
  model::links::ExpectLinks(registry);
}
