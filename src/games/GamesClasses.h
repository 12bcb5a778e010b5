#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the table games' classes into the class registry, for the scripts,
// templates, AddComponent by name and messages by method name. The app calls
// each layer's function in layer order; tests call the same ones. Safe to call
// again: a class already registered stays as it was.
void RegisterGamesClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class family, beside the classes.
void DeclarePokerClasses(platform::ClassRegistry& registry);
void DeclareTexaInit(platform::ClassRegistry& registry);
void DeclareBlackjackRecords(platform::ClassRegistry& registry);
void DeclareRouletteClasses(platform::ClassRegistry& registry);

}  // namespace Lbind
