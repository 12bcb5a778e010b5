#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the session and data-model classes into the class registry, for the
// scripts (the export list and the lookup by full name), property binding and
// templates. The app calls each layer's function in layer order; tests call
// the same ones. Safe to call again: a class already registered stays as it was.
void RegisterModelClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class (or small family), beside the classes.
void DeclarePlayer(platform::ClassRegistry& registry);
void DeclareRoomInfo(platform::ClassRegistry& registry);
void DeclareHallInfo(platform::ClassRegistry& registry);
void DeclareGameItemInfo(platform::ClassRegistry& registry);
void DeclareSnsUserInfo(platform::ClassRegistry& registry);
void DeclareRoomData(platform::ClassRegistry& registry);
void DeclareUserData(platform::ClassRegistry& registry);
void DeclareLegacyRecords(platform::ClassRegistry& registry);

}  // namespace Lbind
