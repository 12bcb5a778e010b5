/*
 * Broadcasts the hold'em entry event through the script API from Awake.
 */
#include "games/TexaInit.h"

#include "core/ComEvent.h"
#include "script/API.h"

void TexaInit::Awake() { API::Broadcast(ComEvent::GAME_ENTER_TEXAS); }
