#pragma once

#include "engine/core/params/RssCalcParams.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The fingerprint-processing parameters of a building: Wi-Fi, then BLE. Built once with the building
// parameters, with the developer's overrides applied; read-only afterwards. Copies share the per-floor maps.
class RssParams {
  public:
    // The message's Wi-Fi and BLE parameters (Wi-Fi without a manual setting gets the GC calculator's),
    // then checkDeveloperParams.
    explicit RssParams(const PositioningProto::RssParams& message);
    RssParams(const RssParams&) = default;
    RssParams& operator=(const RssParams&) = default;
    virtual ~RssParams() = default;

    const RssCalcParams& getWifiParams() const { return wifi_; }
    const RssCalcParams& getBleParams() const { return ble_; }

    // Applies the developer's Wi-Fi and BLE processing overrides (DeveloperParams), each when present:
    // the paradigm, the manual calculator and, when not negative, the manual relative threshold.
    void checkDeveloperParams();

    // The paradigm a developer value forces: 1 RSS_BAYESIAN, 2 RSS_MAX_LIKELIHOOD, 3 RSS_MANUAL; any other
    // value keeps `current`.
    static RssEnums::Paradigm getParadigmType(DeveloperOptionParams::RssParadigms paradigm,
                                              RssEnums::Paradigm current);
    // The calculator a developer value forces: 1 GC, 2 WNN; any other value keeps `current`.
    static RssEnums::Type getProcessingType(DeveloperOptionParams::RssCalcType type, RssEnums::Type current);

  private:
    RssCalcParams wifi_;
    RssCalcParams ble_;
};

}  // namespace VelnoraCpp
