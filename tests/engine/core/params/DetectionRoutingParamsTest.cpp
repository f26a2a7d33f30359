/*
 * Builds parameter objects from protobuf messages and compares what their getters return with
 * tables of expected values. The tests cover what an empty message yields, how platform switches
 * resolve for the running device, the custom fusion numbers and the hex penalty tables. Each test
 * fills a message, constructs the parameter object from it and only then reads the getters. The
 * device type is process-wide state, so it is set before the objects are built and left alone
 * until their getters have been read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingDetectParams.h"
#include "engine/core/params/FloorDetectParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/core/params/ParamsTestSupport.h"

namespace VelnoraCpp {
namespace {

// Adds nothing to the base fixture but a test suite name. The inherited reset before and after
// each test matters here, because two tests leave the device type at the last value of their loop.
class DetectionRoutingParamsTest : public ParamsTest {};

// One value of a table of defaults; switches and levels compare as numbers.
struct Case {
    // Separate template types let a row pair a bool getter with an int literal, or an enum with an
    // enumerator: a switch that is on becomes 1.0 and equals the expected 1. The comparison is
    // exact, so an expected value must be one that float and double hold alike, such as 0.5; a
    // float 0.1 would not equal the double 0.1.
    template <typename Actual, typename Expected>
    Case(const char* w, Actual a, Expected e)
        : what(w), actual(static_cast<double>(a)), expected(static_cast<double>(e)) {}
    // Not owned. The rows pass string literals, which outlive the table.
    const char* what;
    double actual;
    double expected;
};

TEST_F(DetectionRoutingParamsTest, DefaultsFromEmptyMessages) {
    // One table serves both devices, so a default that came to depend on the platform would fail
    // for one of them.
    for (const int32_t device : {Common::DEVICE_ANDROID, Common::DEVICE_IOS}) {
        Current::device_type = device;
        // The braces are needed: with parentheses around an empty temporary, the line would
        // declare a function instead of an object.
        const BuildingDetectParams building{PositioningProto::BuildingDetectParams()};
        const FloorDetectParams floor{PositioningProto::FloorDetectParams()};
        const RoutingParams routing{PositioningProto::RoutingParams()};
        const AlgorithmConfigParams algorithm{PositioningProto::AlgorithmConfigParams()};
        const MotionModelParams& motion = algorithm.getMotionModelParams(-1);

        // The rows call the getters while the array is being built, so the table has to be created
        // inside the loop, after this device's objects exist.
        const Case cases[] = {
            {"building: smoothed Wi-Fi", building.runSmoothWifi(), 1},
            {"building: Wi-Fi connectivity", building.runWifiConnectivity(), 0},
            {"building: smoothed BLE", building.runSmoothBle(), 0},
            {"building: beacon proximity", building.runBeaconProximity(), 0},
            {"building: IMDF", building.runImdf(), 1},
            {"building: user position", building.runDetectedUserPosition(), 1},
            {"building: custom fusion", building.getCustomFusion() != nullptr, 0},
            {"building: lock", building.aggressivelyLockToBuilding(), 0},
            {"building: lock distance", building.getAggressivelyLockToBuildingDistThMeters(), 1500},
            {"floor: smoothed Wi-Fi", floor.wifiSmooth(), 0},
            {"floor: smoothed BLE", floor.bleSmooth(), 0},
            {"floor: Wi-Fi cluster probabilities", floor.wifiClusterProbs(), 1},
            {"floor: BLE cluster probabilities", floor.bleClusterProbs(), 0},
            {"floor: beacon proximity", floor.beaconProximity(), 0},
            {"floor: Wi-Fi connectivity", floor.wifiConnectivity(), 0},
            {"floor: IMDF", floor.imdf(), 1},
            {"floor: height", floor.getFloorDeltaHeight(), 0},
            {"floor: snap distance", floor.getSnapToTransitionDistanceMeters(), 0},
            {"floor: transition distance", floor.getConsiderTransitionForFloorChangeDistanceMeters(), 0},
            {"floor: ignore BLE penalty", floor.ignoreSmoothBleAggregateFloorProbsPenalty(), 0},
            {"floor: BLE minimum", floor.getSmoothBleMinRssTh(), -140},
            {"floor: ignore Wi-Fi penalty", floor.ignoreSmoothWifiAggregateFloorProbsPenalty(), 0},
            {"floor: Wi-Fi minimum", floor.getSmoothWifiMinRssTh(), -140},
            {"routing: merge distance", routing.getMergeNearbyInstructionsDistTh(), 5},
            {"routing: recalculation", routing.getRecalculateRouteThMeters(), 0},
            {"routing: hex penalties", static_cast<double>(routing.getRouteLockPenalties().size()), 0},
            {"motion: default share", motion.getPctDoorPassThroughDefault(), 0},
            {"motion: calibrated share", motion.getPctDoorPassThroughCalibrated(), 0},
            {"motion: particles saved", motion.getPctParticlesSaved(), 0.5},
            {"injection: building level", algorithm.getInjectionLevel(-1), InjectionConfig::LOW_INJECTION},
            {"injection: floor level", algorithm.getInjectionLevel(4), InjectionConfig::LOW_INJECTION},
            {"algorithm: process GPS", algorithm.processGps(), 0},
            {"algorithm: process IMDF", algorithm.processImdf(), 1},
            {"magnetic: enabled", algorithm.getRelativeMagFieldConfig().isEnabled(), 0},
            {"magnetic: step frequency", algorithm.getRelativeMagFieldConfig().getStepFrequency(), 10},
            {"predicted path: enabled", algorithm.usePredictedPath(3), 0},
        };
        // A failed row does not stop the loop, so one run reports all wrong defaults. Both sides
        // print as plain numbers, which is why the row's name and the device are added.
        for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what << " on device " << device;
    }
}

TEST_F(DetectionRoutingParamsTest, SwitchesFollowTheRunningPlatform) {
    PositioningProto::BuildingDetectParams buildingMessage;
    // The field defaults to on when absent, so storing the zero value shows that presence is
    // checked rather than the number alone.
    buildingMessage.set_runbuildingdetectsmoothwifi(PositioningProto::OS_PROCESSING_TYPE_0);
    buildingMessage.set_runbuildingdetectsmoothble(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    buildingMessage.set_aggressivelylocktobuilding(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    PositioningProto::FloorDetectParams floorMessage;
    // These two values oppose the defaults: smoothed Wi-Fi is off and Wi-Fi cluster probabilities
    // are on in an empty message. A switch that was ignored would therefore show up.
    floorMessage.set_runfloordetectsmoothwifi(PositioningProto::OS_PROCESSING_TYPE_ALL);
    floorMessage.set_runfloordetectwificlusterprobs(PositioningProto::OS_PROCESSING_TYPE_NONE);
    floorMessage.set_runfloordetectbeaconproximity(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);

    // Only the single-platform switches vary by row. An unknown device matches neither platform,
    // so its row is all false, while a switch set for all platforms stays on there too.
    const struct {
        int32_t device;
        bool smoothBle, lock, beaconProximity;
    } cases[] = {
        {Common::DEVICE_ANDROID, false, true, true},
        {Common::DEVICE_IOS, true, false, false},
        {Common::DEVICE_UNKNOWN, false, false, false},
    };
    for (const auto& c : cases) {
        // The messages are shared by all rows, so the device type is the only input that changes.
        // It must be set before the objects below are built.
        Current::device_type = c.device;
        const BuildingDetectParams building(buildingMessage);
        const FloorDetectParams floor(floorMessage);
        EXPECT_FALSE(building.runSmoothWifi()) << "a present 0 switches it off, device " << c.device;
        EXPECT_EQ(building.runSmoothBle(), c.smoothBle) << c.device;
        EXPECT_EQ(building.aggressivelyLockToBuilding(), c.lock) << c.device;
        EXPECT_TRUE(floor.wifiSmooth()) << c.device;
        EXPECT_FALSE(floor.wifiClusterProbs()) << c.device;
        EXPECT_EQ(floor.beaconProximity(), c.beaconProximity) << c.device;
    }
}

TEST_F(DetectionRoutingParamsTest, CustomFusionValues) {
    // The GPS equivalent has a lower bound of 1: 0.5 and -2 become 1, and 3 passes unchanged. NaN
    // must also give 1; a bound written only as "if less than 1, use 1" would let it through,
    // since comparisons with NaN are false.
    const struct {
        float gpsEquivalent;
        float expected;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {3.0f, 3.0f}, {std::nanf(""), 1.0f}, {-2.0f, 1.0f}};
    for (const auto& c : cases) {
        PositioningProto::BuildingDetectParams message;
        // Asking for the mutable submessage makes it present, and that is what turns the custom
        // fusion pointer from null, as with an empty message, into an object.
        message.mutable_custombuildingdetectfusion()->set_gpsonemeteraccuracyequivalent(c.gpsEquivalent);
        const BuildingDetectParams params(message);
        // Stops the test here on null, before the pointer is dereferenced below.
        ASSERT_NE(params.getCustomFusion(), nullptr);
        EXPECT_EQ(params.getCustomFusion()->getGpsOneMeterEquivalent(), c.expected) << c.gpsEquivalent;
        // Only the GPS value was set, so the weight and both signal bounds come from the defaults
        // 1, -90 and -50.
        EXPECT_EQ(params.getCustomFusion()->getIndoorWeightFromUserPosition(), 1.0f);
        EXPECT_EQ(params.getCustomFusion()->getIndoorMinWifiRss(), -90.0f);
        EXPECT_EQ(params.getCustomFusion()->getIndoorMaxWifiRss(), -50.0f);
    }

    PositioningProto::BuildingDetectParams message;
    auto* fusion = message.mutable_custombuildingdetectfusion();
    // Zero differs from the default weight of 1, so this proves that a present zero is kept and
    // that the lower bound of the GPS value does not apply to the weight.
    fusion->set_indoorweightfromuserposition(0.0f);
    fusion->set_indoorminwifirss(-80.0f);
    fusion->set_indoormaxwifirss(-40.0f);
    const BuildingDetectParams params(message);
    EXPECT_EQ(params.getCustomFusion()->getIndoorWeightFromUserPosition(), 0.0f);
    EXPECT_EQ(params.getCustomFusion()->getIndoorMinWifiRss(), -80.0f);
    EXPECT_EQ(params.getCustomFusion()->getIndoorMaxWifiRss(), -40.0f);
}

// Duplicates are judged after conversion, and the first pair wins. Five pairs go in and three
// remain: the second collides with the first as Unset, the fourth with the third as Walkable500.
// Order matters: with the first two swapped, Unset would hold 9 and 90.
TEST_F(DetectionRoutingParamsTest, HexPenaltiesKeepTheFirstPairOfEachConvertedType) {
    const struct {
        PositioningProto::HexOccupancyType key;
        float routeLock, recalc;
    } pairs[] = {
        {PositioningProto::HEX_OCCUPANCY_TYPE_400, 4.0f, 40.0f},      // stored as Unset
        {PositioningProto::HEX_OCCUPANCY_TYPE_NOT_SET, 9.0f, 90.0f},  // Unset again: dropped
        {PositioningProto::HEX_OCCUPANCY_TYPE_500, 5.0f, 50.0f},
        {PositioningProto::HEX_OCCUPANCY_TYPE_500, 6.0f, 60.0f},  // dropped
        {PositioningProto::HEX_OCCUPANCY_TYPE_1000, 10.0f, 100.0f},
    };
    PositioningProto::RoutingParams message;
    for (const auto& p : pairs) {
        auto* pair = message.add_hextypedistancepenaltymeters();
        pair->set_key(p.key);
        pair->mutable_value()->set_penalty_routelock(p.routeLock);
        pair->mutable_value()->set_penalty_recalc(p.recalc);
    }
    // The default is 5, so zero tells a present field from an absent one.
    message.set_mergenearbyinstructionsdistth(0.0f);
    const RoutingParams routing(message);

    // The unqualified enum is the engine's own type, which the message keys are converted to.
    const struct {
        HexOccupancyType type;
        float routeLock, recalc;
    } expected[] = {
        {HexOccupancyType::Unset, 4.0f, 40.0f},
        {HexOccupancyType::Walkable500, 5.0f, 50.0f},
        {HexOccupancyType::Outdoor1000, 10.0f, 100.0f},
    };
    // The size checks catch a surplus type, which the lookups below would never ask for.
    EXPECT_EQ(routing.getRouteLockPenalties().size(), 3u);
    EXPECT_EQ(routing.getRecalcPenalties().size(), 3u);
    for (const auto& e : expected) {
        EXPECT_EQ(routing.getRouteLockPenalties().at(e.type), e.routeLock) << static_cast<int>(e.type);
        EXPECT_EQ(routing.getRecalcPenalties().at(e.type), e.recalc) << static_cast<int>(e.type);
    }
    EXPECT_EQ(routing.getMergeNearbyInstructionsDistTh(), 0.0f) << "a present merge distance is kept, even 0";
}

}  // namespace
}  // namespace VelnoraCpp
