#include "sdk/utility/VLGPSLocation.h"

#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {

namespace {

// Seconds from the Unix epoch to 1 January 2001 00:00:00 UTC, where the platform's absolute time starts.
constexpr double kAbsoluteTimeEpoch_s = 978307200.0;

}  // namespace

VLGPSLocation::VLGPSLocation(const PlatformLocation& location)
    : longitude(location.coordinate.longitude),
      latitude(location.coordinate.latitude),
      accuracy(location.horizontalAccuracy),
      createdAt(VelnoraCpp::TimeHelper::unixTime_ms() / 1000.0 - kAbsoluteTimeEpoch_s) {}

}  // namespace Velnora
