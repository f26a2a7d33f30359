/*
 * Builds BuildingParams from protobuf messages and checks what the constructor makes of them. One
 * test reads IMDF settings and the Mercator offset through getters, another the names of the
 * positioning areas, and the last compares the complete debug dump that the constructor logs. The
 * dump test feeds one message to both platforms, with expectedDump supplying the text for each.
 * The constructor resolves platform-dependent values from Current::device_type, so that has to be
 * set before the object is built.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/core/params/ParamsTestSupport.h"

namespace VelnoraCpp {
namespace {

class BuildingParamsTest : public ParamsTest {};

// Two messages cover the two ways to describe IMDF: the plain hasimdf flag, which brings default
// settings, and a full IMDF message, which replaces the flag completely.
TEST_F(BuildingParamsTest, ImdfParametersAndPerFloorMinimumAccuracy) {
    Current::device_type = Common::DEVICE_IOS;
    PositioningProto::BuildingParams withoutImdf;
    withoutImdf.set_hasimdf(true);
    withoutImdf.mutable_mercatoroffset()->set_x(5.5);
    withoutImdf.mutable_mercatoroffset()->set_y(-7.25);
    // The constructor logs its dump, so it runs inside quietly; the resulting object is returned
    // and then examined.
    const BuildingParams plain = quietly([&] { return BuildingParams(withoutImdf); });
    EXPECT_TRUE(plain.getImdfParams().isEnabled());
    // Without a transformation the defaults form an identity: scale 1, no rotation, no shift.
    EXPECT_EQ(plain.getImdfParams().getTransformation().getScaleX(), 1.0f);
    EXPECT_EQ(plain.getImdfParams().getTransformation().getScaleY(), 1.0f);
    EXPECT_EQ(plain.getImdfParams().getTransformation().getAngle(), 0.0f);
    EXPECT_EQ(plain.getImdfParams().getTransformation().getTranslationX(), 0.0);
    // No accuracy was given for the building or for floor 2, so the default of 10 applies.
    EXPECT_EQ(plain.getImdfParams().getMinImdfAccuracy(2), 10.0f);
    EXPECT_EQ(plain.getMercatorOffset().getX(), 5.5);
    EXPECT_EQ(plain.getMercatorOffset().getY(), -7.25);
    EXPECT_EQ(plain.getMercatorOffset().getZ(), 0.0);

    // An IMDF message wins over hasimdf; a transformation without scales keeps scale 1.
    PositioningProto::BuildingParams message = withoutImdf;
    // Calling mutable_imdf makes the message present even before a field is set. Its enabled field
    // stays unset and reads as false, which is why isEnabled is false below despite hasimdf being
    // true.
    auto* imdf = message.mutable_imdf();
    // Setting just the angle makes the transformation present while its scales read as 0. They
    // must be kept at 1, since a zero scale would collapse all coordinates.
    imdf->mutable_transformation()->set_angle(0.5f);
    imdf->set_minaccuracy(4.0f);
    // Floor 3 appears twice on purpose: the entries are a repeated list of pairs, which does not
    // rule out duplicate keys, and the first one (2.0) has to win over the second (9.0).
    for (const auto& [floor, accuracy] :
         std::vector<std::pair<int32_t, float>>{{0, 1.0f}, {3, 2.0f}, {3, 9.0f}}) {
        auto* pair = imdf->add_perfloorminaccuracy();
        pair->set_key(floor);
        pair->set_value(accuracy);
    }
    const BuildingParams params = quietly([&] { return BuildingParams(message); });
    const ImdfParams& read = params.getImdfParams();
    EXPECT_FALSE(read.isEnabled());
    EXPECT_EQ(read.getTransformation().getScaleX(), 1.0f);
    EXPECT_EQ(read.getTransformation().getAngle(), 0.5f);
    // Floor 3 finds its own value and floor 5 has none, so it gets the building's 4.0. Floors 0
    // and -1 also get 4.0, although an entry of 1.0 exists for floor 0: per-floor values count for
    // positive ids only.
    const struct {
        int32_t floor;
        float accuracy;
    } cases[] = {{-1, 4.0f}, {0, 4.0f}, {3, 2.0f}, {5, 4.0f}};
    for (const auto& c : cases) EXPECT_EQ(read.getMinImdfAccuracy(c.floor), c.accuracy) << c.floor;
}

// Area 3 has no name of its own and must yield "UNKNOWN" instead of failing; the cast lets the
// table pass such a number.
TEST_F(BuildingParamsTest, ValidPositioningAreaNames) {
    const struct {
        int32_t areas;
        const char* name;
    } cases[] = {
        {0, "CALIBRATED_AREAS_AND_PATHWAYS"}, {1, "PATHWAYS_ONLY"}, {2, "ACCESSIBLE_AREAS"}, {3, "UNKNOWN"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BuildingParams::debugLogValidPositioningAreas(
                      static_cast<AlgorithmConfigParams::ValidPositioningAreas>(c.areas)),
                  c.name);
    }
}

// A building whose parameters exercise every part of the dump; its floors 7 and 8 are unknown to the map
// data, so they print as their ids.
PositioningProto::BuildingParams representativeMessage() {
    // Many numbers are chosen for their printed form, because the dump shows three significant
    // digits: 0.123456 becomes 0.123, 12.34 becomes 12.3 and 1234.5678 becomes 1.23e+03. Fields
    // left unset matter as well, since the dump shows their defaults.
    PositioningProto::BuildingParams m;
    m.set_propertyid(12);
    m.set_buildingid(345);
    auto* imdf = m.mutable_imdf();
    imdf->set_enabled(true);
    imdf->mutable_transformation()->set_scalex(1.5f);
    imdf->mutable_transformation()->set_scaley(0.25f);
    imdf->mutable_transformation()->set_angle(0.123456f);
    imdf->mutable_transformation()->set_translationx(1234.5678);
    imdf->mutable_transformation()->set_translationy(-0.001);

    // Just the Wi-Fi half of the signal strength settings is filled in. The BLE half stays unset,
    // so the dump shows its built-in manual entry with a threshold of 0.6.
    auto* wifi = m.mutable_rssparamsoptimized()->mutable_wifi();
    wifi->set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_2);
    auto* bayes = wifi->add_bayesian();
    bayes->set_key(7);
    bayes->mutable_value()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_20);
    bayes->mutable_value()->set_probabilitycalctype(PositioningProto::RSS_PROBABILITY_CALC_10);
    // Switches 5 GHz off for this entry alone. The maximum likelihood and manual entries leave the
    // field unset, and the dump prints Y for them.
    bayes->mutable_value()->set_use5ghz(false);
    bayes->mutable_value()->set_score(0.87654f);
    bayes->mutable_value()->set_relativeprobth(0.5f);
    bayes->mutable_value()->set_priorrelativeprobth(0.4f);
    bayes->mutable_value()->set_fusedrelativeprobth(0.333333f);
    // Floor 8 here and floor 7 above keep the two kinds of entries apart in the dump. This one
    // sets no prior or fused threshold, and its entry has no lines for them.
    auto* ml = wifi->add_maximumlikelihood();
    ml->set_key(8);
    ml->mutable_value()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_20);
    ml->mutable_value()->set_probabilitycalctype(PositioningProto::RSS_PROBABILITY_CALC_20);
    ml->mutable_value()->set_score(12345.6f);
    ml->mutable_value()->set_relativeprobth(0.75f);
    wifi->mutable_manual()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    wifi->mutable_manual()->set_relativeprobth(0.3f);

    auto* beacon = m.mutable_beaconparams();
    beacon->set_hasdeployedbeacons(true);
    // Proximity and signal strength are given to opposite platforms, so mixing up the two flags or
    // the two platforms changes the expected text.
    beacon->set_processbeaconproximity(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    beacon->set_processblerss(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);

    auto* routing = m.mutable_routingparams();
    routing->set_recalculateroutethmeters(10.0f);
    routing->set_reachdestinationthmeters(3.5f);
    routing->set_routingstairspenaltymeters(20.0f);
    routing->set_routingelevatorpenaltymeters(15.0f);
    routing->set_routingescalatorpenaltymeters(12.34f);
    routing->set_routingramppenaltymeters(5.0f);
    routing->set_routingprimaryentranceexitpenaltymeters(0.0f);
    routing->set_routingsecondaryentranceexitpenaltymeters(100.0f);
    // The two large penalties show the switch to exponent form: 1e6 prints as 1e+06 and 1000 as
    // 1e+03, while 100 stays 100.
    routing->set_routingrestrictedentranceexitpenaltymeters(1e6f);
    routing->set_routingemergencyentranceexitpenaltymeters(1000.0f);
    routing->set_routingbuildingtobuildingentranceexitpenaltymeters(2.5f);

    auto* algorithm = m.mutable_algorithmconfigparams();
    algorithm->set_processgps(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processwificonnectivity(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    algorithm->set_processaphandoff(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    // One entry per device type; only the one for the current device reaches the dump,
    // ACCESSIBLE_AREAS on Android and PATHWAYS_ONLY on iOS.
    auto* areas = algorithm->add_validpositioningareas();
    areas->set_key(PositioningProto::DEVICE_TYPE_ANDROID);
    areas->set_value(PositioningProto::VALID_POSITIONING_AREAS_30);
    areas = algorithm->add_validpositioningareas();
    areas->set_key(PositioningProto::DEVICE_TYPE_IOS);
    areas->set_value(PositioningProto::VALID_POSITIONING_AREAS_10);
    auto* path = algorithm->mutable_predictedpathconfig()->mutable_buildingpredictedpath();
    path->set_predictedpathprocessingtype(PositioningProto::OS_PROCESSING_TYPE_ALL);
    path->set_maxlineofsightsearchdistance(25.0f);
    path->set_minlineofsightsearchdistance(5.0f);
    path->set_lineofsightbuffertoobstacle(1.0f);
    path->set_recalcbypercenttravelled(0.7f);
    path->set_recalcbypositiondistance(15.0f);
    // Every distance differs from the building's own, so the floor entry in the dump shows that it
    // does not fall back to the building values.
    auto* floorPath = algorithm->mutable_predictedpathconfig()->add_perfloorpredictedpath();
    floorPath->set_key(7);
    floorPath->mutable_value()->set_maxlineofsightsearchdistance(30.0f);
    floorPath->mutable_value()->set_minlineofsightsearchdistance(2.0f);
    floorPath->mutable_value()->set_lineofsightbuffertoobstacle(0.5f);
    floorPath->mutable_value()->set_recalcbypercenttravelled(0.5f);
    floorPath->mutable_value()->set_recalcbypositiondistance(20.0f);
    // The calibrated share and the share of saved particles are left unset; the dump prints 0.3
    // and 0.5 for them.
    algorithm->mutable_motionmodelconfig()->mutable_buildingmotionmodel()->set_pctdoorpassthroughdefault(
        0.3f);
    auto* floorMotion = algorithm->mutable_motionmodelconfig()->add_perfloormotionmodel();
    floorMotion->set_key(7);
    floorMotion->mutable_value()->set_pctdoorpassthroughdefault(0.2f);
    // Enabled for iOS only. On Android the dump shortens this block to "Disabled" and prints none
    // of the settings below.
    auto* magnetic = algorithm->mutable_relativemagfieldconfig();
    magnetic->set_relativemagfieldprocessingtype(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    magnetic->set_processingstepfrequency(5);
    magnetic->set_magnetichistory(40);
    magnetic->set_minmagnetichistory(12);
    magnetic->set_perturbationlevel(3);
    magnetic->set_dissimilarityscoreprocalgotype(PositioningProto::DISSIMILARITY_SCORE_PROC_ALGO_TYPE_10);
    magnetic->set_scoredistributionscalefactor(2.5f);
    magnetic->set_largescoreweightpercentage(0.1f);
    magnetic->set_scorethresholdformagupdate(33.3f);
    magnetic->set_dissimilarityscoretype(PositioningProto::DISSIMILARITY_SCORE_TYPE_10);
    magnetic->set_allowpartialhistoryformagneticupdate(true);
    // Each platform has its own building level and its own list of floors, and the dump prints a
    // level as its isoline and ratio, for instance 0.68 and 1 for HIGH.
    auto* injection = algorithm->mutable_injectionconfig();
    injection->set_buildinginjectionlevel_android(PositioningProto::INJECTION_LEVEL_HIGH);
    injection->set_buildinginjectionlevel_ios(PositioningProto::INJECTION_LEVEL_LOW);
    auto* level = injection->add_perfloorinjectionlevel_android();
    level->set_key(7);
    level->set_value(PositioningProto::INJECTION_LEVEL_NONE);
    // Floor 8 is added before floor 7, yet the dump lists 7 first: floors are printed in order of
    // their id and not in order of the message.
    level = injection->add_perfloorinjectionlevel_ios();
    level->set_key(8);
    level->set_value(PositioningProto::INJECTION_LEVEL_HIGH);
    level = injection->add_perfloorinjectionlevel_ios();
    level->set_key(7);
    level->set_value(PositioningProto::INJECTION_LEVEL_MEDIUM);

    auto* building = m.mutable_buildingdetectparams();
    building->set_runbuildingdetectsmoothwifi(PositioningProto::OS_PROCESSING_TYPE_ALL);
    building->set_runbuildingdetectwificonnectivity(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    building->set_runbuildingdetectsmoothble(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    building->set_runbuildingdetectimdfifavailable(PositioningProto::OS_PROCESSING_TYPE_0);
    // The dump shows 1 for this 0.5, whereas the weight of 2.0 on the next line is printed
    // unchanged.
    building->mutable_custombuildingdetectfusion()->set_gpsonemeteraccuracyequivalent(0.5f);
    building->mutable_custombuildingdetectfusion()->set_indoorweightfromuserposition(2.0f);
    building->set_aggressivelylocktobuilding(PositioningProto::OS_PROCESSING_TYPE_ALL);
    building->set_aggressivelylocktobuildingdistth(250.0f);

    auto* floor = m.mutable_floordetectparams();
    floor->set_runfloordetectsmoothwifi(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    floor->set_runfloordetectsmoothble(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    floor->set_runfloordetectbleclusterprobs(PositioningProto::OS_PROCESSING_TYPE_ALL);
    floor->set_runfloordetectwificonnectivity(PositioningProto::OS_PROCESSING_TYPE_0);
    floor->set_floordeltaheight(4.5f);
    floor->set_snaptotransitiondistancemeters(3.0f);
    floor->set_considertransitionforfloorchangedistancemeters(7.25f);
    floor->set_ignoresmoothbleaggregatefloorprobspenalty(true);
    // The Wi-Fi limit is set and printed as -85; the BLE limit is left unset and appears with its
    // default of -140.
    floor->set_smoothwifiminrssth(-85.0f);
    return m;
}

// The dump's entries, as written by hand from the message above; `android` picks the platform's values.
std::vector<std::string> expectedDump(bool android) {
    // Opens every entry after the first. The first one also names the platform on that line, so it
    // is spelled out in full. Being a std::string, it also lets the literals that follow be joined
    // with a plus sign.
    const std::string h = "BuildingParams (12, 345) ->\n";
    // One element stands for one log message, in the order in which the constructor writes them;
    // line breaks inside an element belong to the same message. Routing and algorithm settings
    // share one element for that reason. The conditional parts are in parentheses because the plus
    // sign binds more tightly than the conditional operator.
    return {
        std::string("BuildingParams (12, 345) -> ") + (android ? "Android" : "iOS") +
            "\nImdfParams: \nEnabled: T\nTransform: sX: 1.5, sY: 0.25, a: 0.123, dX: 1.23e+03, dY: -0.001",
        h + "RssParams\nrss-wifi: (RSS_BAYESIAN)\n    Wifi_Floor_Rss_Opt_Bayes (7):\n"
            "        processing_type: WNN\n        rss_prob_calc: ClusterProbs\n        use_5_ghz: N\n"
            "        score: 0.877\n        relative_prob_th: 0.5\n        prior_relative_prob_th: 0.4\n"
            "        fused_relative_prob_th: 0.333",
        h + "    Wifi_Floor_Rss_Opt_ML (8):\n        processing_type: WNN\n        rss_prob_calc: "
            "FlatGaussian\n"
            "        use_5_ghz: Y\n        score: 1.23e+04\n        relative_prob_th: 0.75",
        h + "    Wifi_Manual:\n        processing_type: GC\n        rss_prob_calc: FlatGaussian\n"
            "        use_5_ghz: Y\n        relative_prob_th: 0.3",
        h + "RssParams\nrss-ble: (RSS_MANUAL)\n    Ble_Manual:\n        processing_type: WNN\n"
            "        rss_prob_calc: FlatGaussian\n        use_5_ghz: Y\n        relative_prob_th: 0.6",
        h + "BeaconParams\nhasDeployedBeacons: T\nprocessBeaconProximity: " + (android ? "F" : "T") +
            "\nprocessBleRss: " + (android ? "T" : "F"),
        h +
            "RoutingParams\nreCalc: 10\nreachDest: 3.5\npenalty_stairs_m: 20\npenalty_elevator_m: 15\n"
            "penalty_escalator_m: 12.3\npenalty_ramp_m: 5\npenalty_entrance_primary_m: 0\n"
            "penalty_entrance_secondary_m: 100\npenalty_entrance_restricted_m: 1e+06\n"
            "penalty_entrance_emergency_m: 1e+03\npenalty_entrance_building_to_building_m: 2.5\n"
            "AlgorithmParams\n[ validPosAreas: " +
            (android ? "ACCESSIBLE_AREAS" : "PATHWAYS_ONLY") + ", processGps: T, processWifiConnect: " +
            (android ? "F" : "T") + ", processApHandOff: " + (android ? "T" : "F") +
            ", processBleAdHoc: F, process_imdf: T, \ninjection_config -> Building: " +
            (android ? "High Injection: isoline: 0.68, ratio: 1\n"
                       "    injection_config -> Floor (7) -> No Injection: isoline: 1, ratio: 0"
                     : "Low Injection: isoline: 0.99, ratio: 0.5\n"
                       "    injection_config -> Floor (7) -> Medium Injection: isoline: 0.95, ratio: 1\n"
                       "    injection_config -> Floor (8) -> High Injection: isoline: 0.68, ratio: 1"),
        h + "BuildingPredictPath: Enabled\n    maxLOS: 25\n    minLOS: 5\n    LOS_buff: 1\n    reCalc %: "
            "0.7\n"
            "    reCalc D: 15",
        h + "FloorPredictPath (7):\n    maxLOS: 30\n    minLOS: 2\n    LOS_buff: 0.5\n    reCalc %: 0.5\n"
            "    reCalc D: 20",
        h + "BuildingMotionModelParams:\n    pct_door_pass_through_default: 0.3\n"
            "    pct_door_pass_through_calibrated: 0.3\n    pct_particles_saved: 0.5\n"
            "FloorMotionModel (7):\n    doorPassThroughPercent: 0.2",
        h + (android
                 ? "RelativeMagField: Disabled"
                 : "RelativeMagField: Enabled\n    processing_step_frequency: 5\n    magnetic_history: 40\n"
                   "    min_magnetic_history: 12\n    perturbation_level: 3\n"
                   "    dissimilarity_score_proc_algo_type: VARIABLE_SCALE\n"
                   "    score_distribution_scale_factor: 2.5\n    large_score_weight_percentage: 0.1\n"
                   "    score_threshold_for_mag_update: 33.3\n"
                   "    dissimilarity_score_type: VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY\n"
                   "    allow_partial_history_for_magnetic_update: T"),
        h + "BuildingDetectParams\nrun_smooth_wifi: T\nrun_wifi_connectivity: " + (android ? "T" : "F") +
            "\nrun_smooth_ble: " + (android ? "F" : "T") +
            "\nrun_beacon_proximity: F\nrun_imdf: F\nrun_detected_user_position: T\n"
            "aggressively_lock_to_building: T\naggressively_lock_to_building_dist_m_th: 250\n"
            "CustomFusion: \ngps_one_meter_equiv: 1\nindoor_weight_from_user_position: 2",
        h + "FloorDetectParams\nwifi_smooth: " + (android ? "F" : "T") +
            "\nble_smooth: " + (android ? "T" : "F") +
            "\nwifi_cluster_probs: T\nble_cluster_probs: T\nbeacon_proximity: F\nwifi_connectivity: F\nimdf: "
            "T\n"
            "floor_delta_height: 4.5\nsnapToTransitionDistanceMeters: 3\n"
            "considerTransitionForFloorChangeDistanceMeters: 7.25\n"
            "ignore_smooth_ble_aggregate_floor_probs_penalty: T\nsmooth_ble_min_rss_th: -140\n"
            "ignore_smooth_wifi_aggregate_floor_probs_penalty: F\nsmooth_wifi_min_rss_th: -85",
    };
}

// Compares the log as a whole, so a changed number format, a reordered block or an additional
// message makes it fail. Whoever changes the dump has to update expectedDump with it.
TEST_F(BuildingParamsTest, DebugDumpOfARepresentativeMessage) {
    // Built once and used for both platforms, which leaves the device type as the only input that
    // differs between the two runs.
    const PositioningProto::BuildingParams message = representativeMessage();
    // The dump prints floor names through the map-data manager, whose queue logs its thread when the
    // manager is first created: create it before the capture.
    MapDataManager::getInstance();
    for (const bool android : {true, false}) {
        Current::device_type = android ? Common::DEVICE_ANDROID : Common::DEVICE_IOS;
        std::string expected;
        // The logger puts its prefix in front of a message once, not in front of each line in it,
        // so it is added per entry here together with the closing newline.
        for (const std::string& entry : expectedDump(android))
            expected += "VELNORALib VERBOSE:    " + entry + "\n";
        // Constructing the object is the whole action under test, as the dump is written by the
        // constructor; the object itself is dropped at the end of the lambda.
        const std::string log = capturedLog([&] { const BuildingParams params(message); });
        EXPECT_EQ(log, expected) << (android ? "Android" : "iOS");
    }
}

}  // namespace
}  // namespace VelnoraCpp
