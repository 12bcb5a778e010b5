#pragma once

#include "platform/engine/Math.h"

namespace platform {

class ClassRegistry;
class Value;

// Puts the media types (texture, audio clip, source and listener) into the
// class registry, so scripts, records and templates recognise them by
// class. The app calls it before the layers' own registrations.
void RegisterMediaClasses(ClassRegistry& registry);

// A position as the scripts pass one to the sound calls: a record
// {x = .., y = .., z = ..}, missing parts 0; anything else is the origin.
Vector3 PositionFrom(const Value& value);

}  // namespace platform
