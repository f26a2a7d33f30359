#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace VelnoraCpp {

// The sources of evidence a particle keeps one log probability for. "Absolute" types locate the user by
// themselves; the one "relative" type (magnetic matching) only compares particles with each other.
// Scoped: several of its names (GPS, BEACON_PROXIMITY, WIFI_CONNECTIVITY) are also data sources, with
// other values.
enum class ParticleProbType : int32_t {
    INIT = 0,
    RSS_WIFI = 1,
    RSS_BLE = 2,
    BLE_AD_HOC = 3,
    GPS = 4,
    WIFI_CONNECTIVITY = 5,
    BEACON_PROXIMITY = 6,
    AP_HAND_OFF = 7,
    IMDF_WIFI = 8,
    MagneticRelative = 9,
};

// The number of types; every type's value is below it.
inline constexpr size_t kNumParticleProbTypes = 10;

// Every type, in value order.
inline constexpr std::array<ParticleProbType, kNumParticleProbTypes> kAllParticleProbTypes = [] {
    std::array<ParticleProbType, kNumParticleProbTypes> types{};
    for (size_t i = 0; i < kNumParticleProbTypes; ++i) types[i] = static_cast<ParticleProbType>(i);
    return types;
}();

// Whether `type` is one of the ten known values.
inline constexpr bool isKnownParticleProbType(ParticleProbType type) {
    return static_cast<uint32_t>(type) < kNumParticleProbTypes;
}
inline constexpr bool isRelativeParticleProbType(ParticleProbType type) {
    return type == ParticleProbType::MagneticRelative;
}
inline constexpr bool isAbsoluteParticleProbType(ParticleProbType type) {
    return isKnownParticleProbType(type) && !isRelativeParticleProbType(type);
}

}  // namespace VelnoraCpp
