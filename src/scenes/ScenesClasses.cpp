#include "scenes/ScenesClasses.h"

void RegisterScenesClasses(platform::ClassRegistry& /*registry*/) {}
