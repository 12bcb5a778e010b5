#include "shell/GameTypeScript.h"

GameTypeScript::GameType GameTypeScript::_gameType = GameTypeScript::GameType::none;
GameTypeScript::InterfaceState GameTypeScript::_InterState = GameTypeScript::InterfaceState::first;
