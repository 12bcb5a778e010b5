#include "core/EmailChecker.h"

void EmailChecker::Start() {}

void EmailChecker::Update() {}
