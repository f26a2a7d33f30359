#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/Zone.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/config/RssLocationConfig.h"

namespace VelnoraCpp {

// For one positioning situation: which intake sources run, which processing stages run, and for which
// zone. A positioning controller (or calibration) builds one with its Builder and hands it to the
// data-processing hub, which passes the sources part to the intake and the whole to every stage. A
// configuration is complete: every switch it does not set is off, so a new configuration switches sources
// and stages off as well as on. A value; its JSON form is its zone alone.
class DataProcessingConfig : public Zone, public DataSourceConfig, public RssLocationConfig {
  public:
    // Zone (-1, -1, -1), every switch off, no UUID list, location interval 1000 ms.
    DataProcessingConfig() = default;
    DataProcessingConfig(const DataProcessingConfig&) = default;
    DataProcessingConfig& operator=(const DataProcessingConfig&) = default;
    ~DataProcessingConfig() override = default;

    void setPropertyId(int32_t propertyId);
    void setBuildingId(int32_t buildingId);
    void setFloorId(int32_t floorId);

    bool isProcessGpsCellular() const { return processGpsCellular_; }
    void setProcessGpsCellular(bool process) { processGpsCellular_ = process; }
    bool isProcessBeaconProximity() const { return processBeaconProximity_; }
    void setProcessBeaconProximity(bool process) { processBeaconProximity_ = process; }
    bool isProcessBleAdHoc() const { return processBleAdHoc_; }
    void setProcessBleAdHoc(bool process) { processBleAdHoc_ = process; }
    bool isProcessWifiConnectivity() const { return processWifiConnectivity_; }
    void setProcessWifiConnectivity(bool process) { processWifiConnectivity_ = process; }
    bool isProcessIndoorOutdoor() const { return processIndoorOutdoor_; }
    void setProcessIndoorOutdoor(bool process) { processIndoorOutdoor_ = process; }
    bool isProcessBarometerLandmark() const { return processBarometerLandmark_; }
    void setProcessBarometerLandmark(bool process) { processBarometerLandmark_ = process; }
    bool isProcessDeadReckoning() const { return processDeadReckoning_; }
    void setProcessDeadReckoning(bool process) { processDeadReckoning_ = process; }
    // Carried for magnetic fingerprinting; no processing stage reads it yet.
    bool isProcessMagFingerprinting() const { return processMagFingerprinting_; }
    void setProcessMagFingerprinting(bool process) { processMagFingerprinting_ = process; }

    // Builds one configuration: every setter writes the held configuration and returns the builder, so
    // calls chain; `build` hands it out. A builder is used once: after `build` it holds nothing, its
    // setters do nothing and a second `build` returns null.
    class Builder {
      public:
        Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        Builder& setPropertyId(int32_t propertyId);
        Builder& setBuildingId(int32_t buildingId);
        Builder& setFloorId(int32_t floorId);
        Builder& setSourceGpsCellular(bool source);
        Builder& setSourceGpsCellularInterval(int32_t interval_ms);
        Builder& setSourceWifiConnectivity(bool source);
        Builder& setSourceWifiRss(bool source);
        Builder& setSourceBleRss(bool source);
        // Stores a copy of `uuids`, in order, replacing an earlier list; an empty list is kept as a list.
        Builder& setBleProximityUUIDs(const std::vector<std::string>& uuids);
        Builder& setSourceSensors(bool source);
        Builder& setSourceAdvertiseBleAdHoc(bool source);
        Builder& setSourceListenBleAdHoc(bool source);
        Builder& setSmoothWifiRss(bool smooth);
        Builder& setSmoothBleRss(bool smooth);
        Builder& setProcessWifiRssLocation(bool process);
        Builder& setProcessBleRssLocation(bool process);
        Builder& setProcessGpsCellular(bool process);
        Builder& setProcessBeaconProximity(bool process);
        Builder& setProcessBleAdHoc(bool process);
        Builder& setProcessWifiConnectivity(bool process);
        Builder& setProcessIndoorOutdoor(bool process);
        Builder& setProcessBarometerLandmark(bool process);
        Builder& setProcessDeadReckoning(bool process);
        Builder& setProcessMagFingerprinting(bool process);

        // The configuration; null when it was built already.
        std::unique_ptr<DataProcessingConfig> build();

      private:
        // Applies `change` to the held configuration, if any.
        template <typename Change>
        Builder& edit(Change change);

        std::unique_ptr<DataProcessingConfig> config_;
    };

  private:
    bool processGpsCellular_ = false;
    bool processBeaconProximity_ = false;
    bool processBleAdHoc_ = false;
    bool processWifiConnectivity_ = false;
    bool processIndoorOutdoor_ = false;
    bool processBarometerLandmark_ = false;
    bool processDeadReckoning_ = false;
    bool processMagFingerprinting_ = false;
};

}  // namespace VelnoraCpp
