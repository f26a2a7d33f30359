#pragma once

// One satellite fix as the host bridge carries it from the platform (or a replay) to the engine: where
// it is in degrees and in spherical Mercator metres, how accurate, the floor level the platform reported
// with it, and when it was made (engine time). A plain value with read-write fields, copied where it is
// handed on; no lock.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/CLLocation.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLGPSLoc : public PlatformObject {
  public:
    VLGPSLoc() = default;
    VLGPSLoc(const VLGPSLoc&) = default;
    VLGPSLoc& operator=(const VLGPSLoc&) = default;
    ~VLGPSLoc() override = default;

    // A fix from a platform location: its coordinate, horizontal accuracy and floor level, projected.
    static std::shared_ptr<VLGPSLoc> initWithLocation(const CLLocation& location);
    // A fix at a map point: latitude and longitude by the inverse projection, accuracy 16 m, no level.
    static std::shared_ptr<VLGPSLoc> initWithMercator_y(double mercatorX, double mercatorY);
    // A fix at latitude `lat` and longitude `lng` (degrees) with accuracy `acc` (metres), no level.
    static std::shared_ptr<VLGPSLoc> initWithLatLng_lng_acc(double lat, double lng, double acc);

    double longitude = 0.0;        // degrees
    double latitude = 0.0;         // degrees
    double accuracy = 0.0;         // horizontal accuracy, metres
    double eventTimeStamp = 0.0;   // nanoseconds since 1970 at construction, a whole number
    double createdAt = 0.0;        // seconds since 1 January 2001 00:00 UTC at construction
    double mercatorX = 0.0;        // spherical Mercator metres
    double mercatorY = 0.0;        // spherical Mercator metres
    std::optional<int32_t> level;  // the platform's floor level, when the fix has one

  private:
    // Stamps `eventTimeStamp` and `createdAt` with the engine's current time.
    void stampNow();
};

}  // namespace Velnora
