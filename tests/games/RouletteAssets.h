#pragma once

#include <string>

namespace roulettetest {

// Registers the eight track assets the sample package ships (made by
// palvrenco-tracks at build time) as built-in resources.
void RegisterShippedTracks();

// A built-in list asset of one wheel kind: start point, speed and the records.
void RegisterList(const std::string& name, const std::string& records, int count, float startSpeed = 1.5f);

}  // namespace roulettetest
