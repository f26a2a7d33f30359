#pragma once

// The bridge's answer to the engine's download requests: it decides whether the property's data must be
// downloaded, has the SDK download and store it (BridgeVelnoraCoreSyncApiMapData) and holds the calling
// engine thread until the download has ended. The unit of download is always a whole property: a
// building's download is its property's. On true the engine reads the stored data through the database
// adapter.
//
// Whether a download is needed is decided afresh on every call from the store and the engine's held
// property description: a property is downloaded when the store holds it below the highest version the
// description lists for the current positioning mode, or does not hold it and a version is listed.
//
// Threads: every operation runs on the calling engine thread, normally inside the map-data manager's load
// (whose lock is recursive, so the description read here does not wait for it). The wait for a download
// is bounded, so a download that never reports its end cannot hold that load, and every engine thread
// that needs it, for ever; the download's late end is then harmless. The adapter keeps no state between
// calls and may be called from several threads at once.

#include <chrono>
#include <cstdint>

#include "engine/swig-bridge/NetworkCallback.h"

namespace Velnora {

class VLVelnoraNetwork : public VelnoraCpp::NetworkCallback {
  public:
    // How long a property download may hold the engine thread before it counts as failed.
    static constexpr std::chrono::milliseconds kDefaultDownloadWaitLimit = std::chrono::minutes(10);

    explicit VLVelnoraNetwork(std::chrono::milliseconds downloadWaitLimit = kDefaultDownloadWaitLimit);

    // Downloads and stores the property list; the SDK's result (false with no SDK entries installed).
    bool downloadPropertyList() override;
    // False for a negative id. Otherwise true when no download is needed, or when one was needed and the
    // store holds the highest listed version once it has ended; false when the download failed, fell
    // short of that version or did not end within the wait limit.
    bool downloadPropertyData(int32_t propertyId) override;
    // False for a negative id; otherwise `downloadPropertyData` of the building's property (false when the
    // building's property is unknown).
    bool downloadBuildingData(int32_t buildingId) override;
    // The host keeps no separate calibration hexagons: nothing is downloaded; always true.
    bool downloadBuildingCalibrationHexs(int32_t buildingId) override;

  private:
    std::chrono::milliseconds downloadWaitLimit_;
};

}  // namespace Velnora
