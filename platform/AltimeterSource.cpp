/*
 * Supplies an altimeter that accepts starts and stops but never calls a handler, while its
 * availability follows the device description.
 */
#include "platform/AltimeterSource.h"

#include <algorithm>

#include "platform/PlatformDevice.h"

namespace Velnora {

namespace {

class StandInAltimeterSource final : public AltimeterSource {
  public:
    bool isRelativeAltitudeAvailable() const override {
        const auto missing = PlatformDevice::current().missingMotionSensors();
        return std::find(missing.begin(), missing.end(), VelnoraCpp::Common::SensorType::BAROMETER) ==
               missing.end();
    }
    // The handler is destroyed when the call ends, so a stop has nothing to undo.
    void startRelativeAltitudeUpdates(OperationQueue&, Handler) override {}
    void stopRelativeAltitudeUpdates() override {}
};

}  // namespace

std::shared_ptr<AltimeterSource> makeStandInAltimeterSource() {
    return std::make_shared<StandInAltimeterSource>();
}

}  // namespace Velnora
