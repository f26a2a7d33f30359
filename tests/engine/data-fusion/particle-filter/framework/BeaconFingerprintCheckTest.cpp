/*
 * Holds a beacon fingerprint against the latest Wi-Fi fingerprint and expects a contradiction only
 * when both belong to one floor, lie close in time and are too far apart to have been walked. A
 * check is fed through observeWifi first and then asked through contradicts, which takes times in
 * milliseconds and a factor from map distance to metres.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/BeaconFingerprintCheck.h"

#include <gtest/gtest.h>

#include <limits>

namespace VelnoraCpp {
namespace {

constexpr int32_t kFloor = 7;

TEST(BeaconFingerprintCheckTest, ABeaconFingerprintFarFromTheWifiOneOfItsFloorAndMomentContradictsIt) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // A Wi-Fi fingerprint of kFloor at the origin at t = 100 s, map scale 1 unless a case says otherwise.
    const struct {
        const char* what;
        int32_t floorId;
        double x;
        double time_s;
        // Turns map distances into metres: 44 at a factor of 0.86 are 37.84 m, below the 40 m that
        // still agree.
        double mapToMetres;
        bool contradicts;
    } cases[] = {
        {"at the Wi-Fi position", kFloor, 0.0, 100.0, 1.0, false},
        {"at the limit", kFloor, 40.0, 100.0, 1.0, false},
        {"just beyond it", kFloor, 40.5, 100.0, 1.0, true},
        {"beyond it in map metres only", kFloor, 44.0, 100.0, 0.86, false},
        {"far, but the walker had 4 s to get there", kFloor, 45.0, 104.0, 1.0, false},
        {"far, 4 s later and beyond the walk", kFloor, 47.0, 104.0, 1.0, true},
        {"far, before the Wi-Fi scan", kFloor, 47.0, 96.0, 1.0, true},
        {"far, but the Wi-Fi scan is too old", kFloor, 200.0, 110.5, 1.0, false},
        {"far, on another floor", kFloor + 1, 200.0, 100.0, 1.0, false},
        {"at no usable position", kFloor, kNaN, 100.0, 1.0, false},
        {"at no usable time", kFloor, 200.0, kNaN, 1.0, false},
    };
    for (const auto& c : cases) {
        BeaconFingerprintCheck check;
        // A new check per case, so that no case inherits a fingerprint. 100000 ms is the 100 s of
        // the table, so the scan is 10.5 s old at 110.5 s.
        check.observeWifi(kFloor, 0.0, 0.0, 100000.0);
        EXPECT_EQ(check.contradicts(c.floorId, c.x, 0.0, c.time_s * 1000.0, c.mapToMetres), c.contradicts)
            << c.what;
    }
}

TEST(BeaconFingerprintCheckTest, WithoutAUsableWifiFingerprintNothingContradictsAndTheLatestOneCounts) {
    BeaconFingerprintCheck check;
    EXPECT_FALSE(check.contradicts(kFloor, 500.0, 0.0, 0.0, 1.0)) << "no Wi-Fi fingerprint yet";
    check.observeWifi(kFloor, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    EXPECT_FALSE(check.contradicts(kFloor, 500.0, 0.0, 0.0, 1.0)) << "a Wi-Fi fingerprint at no position";

    check.observeWifi(kFloor, 0.0, 0.0, 0.0);
    EXPECT_TRUE(check.contradicts(kFloor, 500.0, 0.0, 0.0, 1.0));
    // Replaces the fingerprint at the origin: 500 is now 10 m away and agrees, while 0 is 490 m
    // away and contradicts.
    check.observeWifi(kFloor, 490.0, 0.0, 1000.0);
    EXPECT_FALSE(check.contradicts(kFloor, 500.0, 0.0, 1000.0, 1.0)) << "the newer Wi-Fi fingerprint agrees";
    EXPECT_TRUE(check.contradicts(kFloor, 0.0, 0.0, 1000.0, 1.0)) << "the older one is no longer held";
}

}  // namespace
}  // namespace VelnoraCpp
