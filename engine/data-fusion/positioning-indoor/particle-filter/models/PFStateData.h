#pragma once

#include <cstdint>

#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// One particle's state for the internal-state record: its map point, hex cube coordinates (-1 when not
// binned) and its log probabilities of GPS, magnetic matching, Wi-Fi fingerprints, the platform's Wi-Fi
// position, and combined.
class PFStateData {
  public:
    // Note the order: the platform Wi-Fi value comes before the Wi-Fi value; each lands in its own field.
    PFStateData(float x, float y, int32_t hexCubeX, int32_t hexCubeY, LogProb logProbGps,
                LogProb logProbMagnetic, LogProb logProbImdfWifi, LogProb logProbWifi, LogProb logProbPf)
        : x(x),
          y(y),
          hexCubeX(hexCubeX),
          hexCubeY(hexCubeY),
          logProbGps(logProbGps),
          logProbMagnetic(logProbMagnetic),
          logProbWifi(logProbWifi),
          logProbImdfWifi(logProbImdfWifi),
          logProbPf(logProbPf) {}
    PFStateData(const PFStateData&) = default;
    PFStateData& operator=(const PFStateData&) = default;
    virtual ~PFStateData() = default;

    float x;
    float y;
    int32_t hexCubeX;
    int32_t hexCubeY;
    LogProb logProbGps;
    LogProb logProbMagnetic;
    LogProb logProbWifi;
    LogProb logProbImdfWifi;
    LogProb logProbPf;
};

}  // namespace VelnoraCpp
