#pragma once

// One platform location fix kept for the host application, with the limits within which a fix counts
// as fresh and precise enough. Immutable after construction, so any thread may read it.

#include "platform/PlatformLocation.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLGPSLocation : public PlatformObject {
  public:
    // Copies the fix's coordinate and horizontal accuracy, and stamps `createdAt` with the current time.
    explicit VLGPSLocation(const PlatformLocation& location);

    // Degrees.
    const double longitude;
    const double latitude;
    // The fix's horizontal accuracy in metres, as the platform reports it.
    const double accuracy;
    // When this object was made (not the fix's own time): seconds since 1 January 2001 00:00:00 UTC.
    const double createdAt;
    // The largest allowed age of a fix in seconds, and the largest allowed accuracy in metres. Nothing
    // here compares against them; they are offered to the host.
    const double maxTimeDelta = 120.0;
    const double maxAccuracyTH = 50.0;
};

}  // namespace Velnora
