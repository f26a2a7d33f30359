#pragma once

// What the engine's stages publish during a replay, each with the engine time it came at: the Wi-Fi
// fingerprint positions per floor, the dead-reckoning steps with their headings, the particle filter's
// estimates before the blue dot's display decision, and the location statuses. The stage table of
// `velnora-stages` is computed from these against the walk's truth.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
}

namespace Velnora::Tools {

// One floor's fingerprint position of one scan.
struct WifiStageRow {
    bool ble = false;      // a BLE scan's, else a Wi-Fi scan's
    double time_ms = 0.0;  // engine Unix ms when published
    double scan_ms = 0.0;  // the scan's own time, engine Unix ms
    int32_t floorId = -1;
    double x = 0.0, y = 0.0;
    double accuracy_m = 0.0;
    double floorProb = 0.0;
};

// One walked step.
struct StepStageRow {
    double time_ms = 0.0;
    double length_m = 0.0;
    double deltaGyro_rad = 0.0;
    double gyroHeading_rad = 0.0;
    // NaN when the step carries none.
    double eskfHeading_rad = 0.0, eskfHeadingStd_rad = 0.0;
    double magneticHeading_rad = 0.0;
};

// One estimate of the particle filter: the point the blue dot is handed, and its candidates (the densest
// first, the tracked one second when there are two) with their weights; NaN for a missing candidate.
struct FusedStageRow {
    double time_ms = 0.0;
    int32_t floorId = -1;
    double x = 0.0, y = 0.0;
    double accuracy_m = 0.0;
    double maxPeakX = 0.0, maxPeakY = 0.0;
    size_t candidates = 0;
    uint64_t curIndex = 0;
    double maxWeight = 0.0;
    double trackedX = 0.0, trackedY = 0.0, trackedWeight = 0.0;
};

// The particle cloud after a filter step: its plain (unweighted) centre and spread.
struct CloudStageRow {
    double time_ms = 0.0;
    int32_t floorId = -1;
    double x = 0.0, y = 0.0;
    double spread_m = 0.0;  // root mean square distance from the centre, map metres
    size_t particles = 0;
};

struct StatusStageRow {
    double time_ms = 0.0;
    int32_t state = 0;
    int32_t propertyId = -1, buildingId = -1;
};

// Registers with the running engine's stages and records what they publish; engine threads call it.
// Attach after location services started and detach before the engine stops.
class StageRecorder : public VelnoraCpp::RealTimeStepListener,
                      public VelnoraCpp::IRssWifiPositionListener,
                      public VelnoraCpp::IRssBlePositionListener,
                      public VelnoraCpp::FusedPositionListener,
                      public VelnoraCpp::ILocationStatusChangeListener,
                      public VelnoraCpp::TestingModuleCallback {
  public:
    // Also turns the particle filter's developer plots on and takes them from the developer channel.
    // False when the engine has no location services running.
    bool attach(VelnoraCpp::VelnoraPositioningCpp& facade);
    void detach();

    void onRealTimeStep(std::shared_ptr<const VelnoraCpp::Step> step) override;
    void onRssWifiPositions(std::shared_ptr<const VelnoraCpp::RssPositions> positions) override;
    void onRssBlePositions(std::shared_ptr<const VelnoraCpp::RssPositions> positions) override;
    void onFusedPositionEstimate(std::shared_ptr<VelnoraCpp::FusedPositionEstimate> estimate) override;
    void onLocationStatusChange(std::shared_ptr<const VelnoraCpp::LocationStatus> status) override;
    bool isBeingDestroyed() const override { return false; }
    void onToastMessage(std::string) override {}
    void onUpdate(const std::string& key, const std::string& json) override;

    // Each table as CSV with a header line, times shifted by `offset_ms` into recording time.
    void writeWifi(std::ostream& out, double offset_ms) const;
    void writeSteps(std::ostream& out, double offset_ms) const;
    void writeFused(std::ostream& out, double offset_ms) const;
    void writeStatuses(std::ostream& out, double offset_ms) const;
    void writeCloud(std::ostream& out, double offset_ms) const;

  private:
    void addFingerprints(const VelnoraCpp::RssPositions& positions, bool ble);

    VelnoraCpp::VelnoraPositioningCpp* facade_ = nullptr;
    mutable VelnoraCpp::Mutex mutex_;  // guards the members below
    std::vector<WifiStageRow> wifi_ VL_GUARDED_BY(mutex_);
    std::vector<StepStageRow> steps_ VL_GUARDED_BY(mutex_);
    std::vector<FusedStageRow> fused_ VL_GUARDED_BY(mutex_);
    std::vector<StatusStageRow> statuses_ VL_GUARDED_BY(mutex_);
    std::vector<CloudStageRow> cloud_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora::Tools
