#pragma once

// The calibration recordings of a calibration-mode session: start and stop a recording, process what was
// recorded, describe it, give ground truth, and read the stored calibration packages. Every call runs on
// the caller's thread; the engine ignores the recording calls unless it runs in calibration mode.

#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLPosition.h"
#include "bridge/tag/VLTag.h"
#include "sdk/store/VLCoreDataController.h"

namespace Velnora {

class CoreCalibrationInterface {
  public:
    virtual ~CoreCalibrationInterface() = default;

    // Whether the SDK was set up in calibration mode.
    virtual bool isCalibration() = 0;
    // Whether the engine started a recording at the tag's position.
    virtual bool startCalibration(std::shared_ptr<VLTag> position) = 0;
    virtual void stopCalibration() = 0;
    virtual void processData() = 0;
    virtual void clearCalibrationMode() = 0;
    // Starts another upload pass over the stored analytics packages; returns before it is answered.
    virtual void repostAnalyticsPackages() = 0;
    // The stored calibration packages, newest first.
    virtual std::vector<VLCoreDataController::PackageDescription> fetchAnalyticsPackages() = 0;
    // A text kept with the current recording.
    virtual void addDescription(const std::string& description) = 0;
    // The positions the user really walked, for the current recording.
    virtual void setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& groundTruths) = 0;
};

}  // namespace Velnora
