#pragma once

namespace platform {
class ClassRegistry;
}

namespace support {

// The registrations of just the layers one test program needs, made by the
// layers' own registration functions (the app's composition root for the
// app's tests). Each program that uses the shared fixtures defines it once,
// in its folder's TestLayers.cpp; the fixtures call it before each test.
void RegisterTestLayers(platform::ClassRegistry& registry);

}  // namespace support
