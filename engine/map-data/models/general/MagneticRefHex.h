#pragma once

#include <cstdint>
#include <memory>

#include "engine/hex-processing/HexCube.h"

namespace PositioningProto {
class MagneticRefHex;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The magnetic reference values of one hexagon of a floor's magnetic map, as the survey gives them. The
// matching code reads the fields directly; they never change after construction, so any thread may
// read them.
class MagneticRefHex {
  public:
    // A hexagon without a usable reference.
    static constexpr int32_t kStatusNone = 0;
    // The two statuses of a usable reference.
    static constexpr int32_t kStatusValid1 = 1;
    static constexpr int32_t kStatusValid2 = 2;

    // The reference of `hex` (shared with the floor map's key); values copied from `message`, the status
    // through convert.
    MagneticRefHex(std::shared_ptr<HexCube> hex, const PositioningProto::MagneticRefHex& message);
    MagneticRefHex(const MagneticRefHex&) = delete;
    MagneticRefHex& operator=(const MagneticRefHex&) = delete;
    virtual ~MagneticRefHex() = default;

    // The engine's status of a map-data status: 1 and 2 keep their value, anything else is 0.
    static int32_t convert(int32_t messageStatus);
    // Whether the reference is usable: status 1 or 2.
    bool isValid() const { return status == kStatusValid1 || status == kStatusValid2; }

    // The hexagon, the same object as the floor map's key.
    const std::shared_ptr<HexCube> hex;
    // The reference magnitude of the magnetic field in the hexagon.
    const float magnitude;
    // The number of survey samples behind the reference.
    const int32_t numPoints;
    // The error of the reference value.
    const float error;
    // 0, 1 or 2 (see convert).
    const int32_t status;
    // The standard deviation of the samples.
    const float sd;
};

}  // namespace VelnoraCpp
