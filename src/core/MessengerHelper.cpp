#include "core/MessengerHelper.h"

#include "core/Messenger.h"
#include "platform/engine/GameObject.h"

void MessengerHelper::Awake() { platform::Object::DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnDisable() { Messenger::Cleanup(); }

void MessengerHelper::OnApplicationQuit() { platform::Object::Destroy(gameObject()); }
