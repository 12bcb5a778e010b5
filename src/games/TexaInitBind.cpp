/*
 * Adds the TexaInit component class to the registry its caller passes in.
 */
#include "games/GamesClasses.h"
#include "games/TexaInit.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclareTexaInit(platform::ClassRegistry& registry) { platform::ComponentClass<TexaInit>().Register(registry); }

}  // namespace Lbind
