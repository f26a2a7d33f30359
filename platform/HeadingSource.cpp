#include "platform/HeadingSource.h"

#include <algorithm>

#include "platform/PlatformDevice.h"

namespace Velnora {

namespace {

class StandInHeadingSource final : public HeadingSource {
  public:
    void setDelegate(HeadingDelegate*) override {}
    void setDesiredAccuracy(LocationAccuracy) override {}
    void setDistanceFilter(double) override {}
    void setHeadingFilter(double) override {}
    void requestAlwaysAuthorization() override {}
    void startUpdatingHeading() override {}
    void stopUpdatingHeading() override {}
};

class StandInHeadingService final : public HeadingService {
  public:
    bool headingAvailable() const override {
        const auto missing = PlatformDevice::current().missingMotionSensors();
        return std::find(missing.begin(), missing.end(), VelnoraCpp::Common::SensorType::MAGNETOMETER) ==
               missing.end();
    }
    std::unique_ptr<HeadingSource> makeHeadingSource() override {
        return std::make_unique<StandInHeadingSource>();
    }
};

}  // namespace

std::shared_ptr<HeadingService> makeStandInHeadingService() {
    return std::make_shared<StandInHeadingService>();
}

}  // namespace Velnora
