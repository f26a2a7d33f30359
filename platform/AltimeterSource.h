#pragma once

// The device's altimeter: relative-altitude updates, each carrying the barometric pressure, delivered at
// the platform's own rate to a handler on a given operation queue. Written against by the motion capture
// (bridge/capture/VLMotionCore); a phone build implements it over the platform's service, tests over fakes.
//
// Contract for implementations: every operation may be called from any thread; after a start the handler
// is called on `queue` once per update until the stop, with `data` null for an update that carries none
// (then `error` may tell why); both pointers live only for the call.

#include <functional>
#include <memory>

#include "platform/OperationQueue.h"
#include "platform/PlatformError.h"

namespace Velnora {

// One altimeter update: the change of altitude since the start (metres) and the pressure (kilopascals).
struct AltitudeData {
    double relativeAltitude = 0.0;
    double pressure = 0.0;
};

class AltimeterSource {
  public:
    using Handler = std::function<void(const AltitudeData* data, const PlatformError* error)>;

    virtual ~AltimeterSource() = default;

    // Whether the device can report relative altitude at all.
    virtual bool isRelativeAltitudeAvailable() const = 0;
    // `queue` must outlive the updates (until the stop has returned).
    virtual void startRelativeAltitudeUpdates(OperationQueue& queue, Handler handler) = 0;
    virtual void stopRelativeAltitudeUpdates() = 0;
};

// This machine's altimeter: no hardware, so no update ever comes. It is available unless the device
// description (PlatformDevice::missingMotionSensors, read at each query) lists type 4.
std::shared_ptr<AltimeterSource> makeStandInAltimeterSource();

}  // namespace Velnora
