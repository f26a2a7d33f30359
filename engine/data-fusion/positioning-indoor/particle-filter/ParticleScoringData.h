#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {

// Whether a path point's hex has a valid reference in the floor's magnetic map.
enum class ParticleScoringDataStatus : int32_t {
    NoValidMapReference = 0,
    ValidMapReference = 1,
};

// One point of a particle's path for magnetic matching: its time, hex and, when the hex has a valid map
// reference (status 1), the map's field magnitude and its standard deviation there. A plain value.
class ParticleScoringData {
  public:
    ParticleScoringData(double timestamp, std::optional<float> mag, std::optional<float> sd,
                        std::shared_ptr<HexCube> hex, ParticleScoringDataStatus status)
        : timestamp_(timestamp), mag_(mag), sd_(sd), hex_(std::move(hex)), status_(status) {}
    virtual ~ParticleScoringData() = default;

    // Time of the path point, Unix milliseconds.
    double timestamp_;
    // Map magnitude and its standard deviation; present exactly when the status is 1.
    std::optional<float> mag_;
    std::optional<float> sd_;
    // Hex of the path point.
    std::shared_ptr<HexCube> hex_;
    ParticleScoringDataStatus status_;
};

}  // namespace VelnoraCpp
