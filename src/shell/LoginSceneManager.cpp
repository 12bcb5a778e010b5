#include "shell/LoginSceneManager.h"

bool LoginSceneManager::IsTaskSever = false;
