#include "shell/GameTypeScript.h"

GameTypeScript::GameType GameTypeScript::_gameType = GameTypeScript::GameType::none;
