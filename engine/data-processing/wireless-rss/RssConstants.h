#pragma once

#include "engine/core/Common.h"
#include "engine/data-processing/wireless-rss/RssConstantParams.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The fixed numbers and the small enumerations of received-signal-strength (RSS) processing. A holder of
// class-wide members only; nothing is instantiated. Every member is read-only and may be used from any
// thread.
//
// It carries the parameter sets of the two signal types, the log-probability levels that thresholding,
// boosting and penalties use, and the three enumerations that the per-building RSS parameters choose per
// floor, with their debug names (RssConstants::Paradigm, RssConstants::debugLogParadigm and the others),
// which it takes over from RssEnums.
//
// Two ways to read a parameter set: the fields of WIFI and BLE directly (the raw-scan filters, beacon
// proximity and the BLE intake, which a developer override must not change), or getRssConstantParams
// and its two per-type forms, which return the set in force, the developer's replacement included, as a
// copy: an override set or cleared meanwhile never pulls a set away from a caller that holds one.
class RssConstants : public RssEnums {
  public:
    RssConstants() = delete;

    // The Wi-Fi parameter set: window 6000 ms, interval 3000 ms, RSS -100..-20 dBm, variance 10..100 dB²,
    // at least 3 active transmitters, a missing transmitter at -100 dBm with variance 30 dB².
    static inline const RssConstantParams WIFI{6000, 3000, -100.0f, -20.0f, 10.0f, 100.0f, 3, -100.0f, 30.0f};
    // The BLE parameter set: as Wi-Fi, but usable down to -110 dBm and a missing beacon at -110 dBm.
    static inline const RssConstantParams BLE{6000, 3000, -110.0f, -20.0f, 10.0f, 100.0f, 3, -110.0f, 30.0f};

    // ln 0.5: boost level, relative to a floor's best cluster, of the best cluster's linked and not-linked
    // neighbours.
    static inline const LogProb MIN_RSS_NBHD_LOG_PROB{-0.6931472f};
    // ln 0.25: boost level of the clusters inside the position's isoline and of neighbours of neighbours.
    static inline const LogProb MIN_RSS_NBHD_SECONDARY_LOG_PROB{-1.3862944f};
    // ln 0.00001: log penalty of a map point whose cluster carries no penalty.
    static inline const LogProb MIN_RSS_NOT_FOUND_LOG_PROB{-11.512925f};
    // ln 0.6: threshold below the building's best cluster for the clusters that judge the floor.
    static inline const LogProb RELATIVE_LOG_TH_FOR_BUILDING{-0.5108256f};
    // ln 0.6: a sub-region penalty level, kept with the others.
    static inline const LogProb SUB_REGION_LOG_PROB_PENALTY{-0.5108256f};

    // The BLE set in force for type 2 (BLE), the Wi-Fi set in force for any other value.
    static RssConstantParams getRssConstantParams(Common::RssType type);
    // The developer's replacement Wi-Fi set when the developer's Wi-Fi smoothing record carries one,
    // else WIFI.
    static RssConstantParams getWifiRssConstantParams();
    // The same for BLE.
    static RssConstantParams getBleRssConstantParams();
};

}  // namespace VelnoraCpp
