#pragma once

// Feeds a generated walk to the engine facade as a phone would: motion and barometer samples while the
// engine listens to the sensors, Wi-Fi scans while it listens to Wi-Fi, BLE scans while it listens to
// BLE and satellite fixes while it listens to them (the host's listening state is the FacadeHost's). The
// manual clock is moved to each moment's time before its samples are fed, so the engine's timers fire in
// between as they would on a phone. A moment's scans and fixes are fed before its motion samples, in
// the order and with the pauses of a data-capture replay of the same walk, so that with the serial
// scheduler on the two give the same track. `beforeEach` (optional) runs before each moment with its
// time.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
}

namespace VelnoraCpp::TestSupport {

class FacadeHost;

struct FacadeFeedCounts {
    size_t sensors = 0;
    size_t wifiScans = 0;
    size_t bleScans = 0;
    size_t fixes = 0;
};

class FakeMapHost;

// The satellite fixes a phone delivers on a walk through the standard venue: one a second, 6 m accurate
// outdoors, 30 m inside its two buildings.
std::vector<GpsFix> standardVenueFixes(const SyntheticWalk& walk, uint32_t seed);

// Sets the facade up as the walking tests' phone: an Android device with a barometer, `maps` as its
// database and network host and every callback of `host` registered. The caller registers what else it
// needs and initialises the facade.
void prepareFacadeForWalk(VelnoraPositioningCpp& facade, FakeMapHost& maps, FacadeHost& host);

FacadeFeedCounts feedWalkThroughFacade(VelnoraPositioningCpp& facade, const FacadeHost& host,
                                       const SyntheticWalk& walk, const std::vector<GpsFix>& fixes,
                                       ManualClock& clock,
                                       const std::function<void(double)>& beforeEach = {});

}  // namespace VelnoraCpp::TestSupport
