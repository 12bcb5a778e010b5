#pragma once

namespace platform {

class ClassRegistry;

// Puts the media types (texture, audio clip, source and listener) into the
// class registry, so scripts, records and templates recognise them by
// class. The app calls it before the layers' own registrations.
void RegisterMediaClasses(ClassRegistry& registry);

}  // namespace platform
