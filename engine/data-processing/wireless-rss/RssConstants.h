#pragma once

#include "engine/data-processing/wireless-rss/RssConstantParams.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"

namespace VelnoraCpp {

// The fixed numbers and the small enumerations of received-signal-strength (RSS) processing. A holder of
// class-wide members only; nothing is instantiated. Every member is read-only and may be used from any
// thread.
//
// It carries the parameter sets of the two signal types and the three enumerations that the per-building
// RSS parameters choose per floor, with their debug names (RssConstants::Paradigm,
// RssConstants::debugLogParadigm and the others), which it takes over from RssEnums.
class RssConstants : public RssEnums {
  public:
    RssConstants() = delete;

    // The Wi-Fi parameter set: window 6000 ms, interval 3000 ms, RSS -100..-20 dBm, variance 10..100 dB²,
    // at least 3 active transmitters, a missing transmitter at -100 dBm with variance 30 dB².
    static inline const RssConstantParams WIFI{6000, 3000, -100.0f, -20.0f, 10.0f, 100.0f, 3, -100.0f, 30.0f};
    // The BLE parameter set: as Wi-Fi, but usable down to -110 dBm and a missing beacon at -110 dBm.
    static inline const RssConstantParams BLE{6000, 3000, -110.0f, -20.0f, 10.0f, 100.0f, 3, -110.0f, 30.0f};
};

}  // namespace VelnoraCpp
