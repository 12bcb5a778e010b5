#pragma once

#include "platform/runtime/ClassRegistry.h"

// Puts the login scene's and the other screens' controllers and widgets into
// the class registry. The app calls it after the games' registration (this
// layer assembles screens of the layers below); tests call the same function.
// It registers nothing yet: each class of the layer joins here when built.
void RegisterScenesClasses(platform::ClassRegistry& registry);
