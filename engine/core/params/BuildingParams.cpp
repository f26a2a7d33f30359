/*
 * Turns a building's parameters message into the engine's settings and writes them to the debug
 * log as text. The constructor hands each sub-message to the type that reads it and, as its last
 * act, runs the dump, which only reads the finished members. The dump puts its entries together
 * from small helpers: one set turns values into text, Lines stacks labelled values, and logRss
 * writes the signal-strength entries, Wi-Fi before BLE. The OS switch test and the platform name
 * both read the global Current::device_type, so that has to be set before a message is read.
 */
#include "engine/core/params/BuildingParams.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/FloorLogNames.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/utils/helpers/StringHelper.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// --- Pieces of the debug dump.

std::string num(double value) { return StringHelper::format("%.3g", value); }
// The cast selects the double overload; without it the call would resolve to this function and
// recurse without end. 0.12345f gives "0.123", and 1234.0f gives "1.23e+03".
std::string num(float value) { return num(static_cast<double>(value)); }
// Integers keep all their digits, which ids need: 12345 stays "12345", where the floating-point
// format would give "1.23e+04".
std::string num(int32_t value) { return std::to_string(value); }
const char* tf(bool flag) { return flag ? "T" : "F"; }
const char* yn(bool flag) { return flag ? "Y" : "N"; }
std::string floorName(int32_t floorId) { return FloorLogNames::name(floorId); }

// The floor ids of a per-floor map in ascending order, so that the dump does not depend on hash order.
template <typename Map>
std::vector<int32_t> sortedFloors(const Map& map) {
    std::vector<int32_t> floors;
    for (const auto& entry : map) floors.push_back(entry.first);
    std::sort(floors.begin(), floors.end());
    return floors;
}

// "label: value" lines, each line after the first on a line of its own.
class Lines {
  public:
    // The indent goes in front of each label; an empty one gives lines that start at the margin.
    explicit Lines(std::string indent) : indent_(std::move(indent)) {}
    Lines& add(const char* label, const std::string& value) {
        // The line break is written before a line, not after it, so the text ends with the last
        // value and callers add their own separator. With an indent of two spaces, add("a", "1")
        // and add("b", "2") give "  a: 1", a line break and "  b: 2".
        if (!text_.empty()) text_ += '\n';
        text_ += indent_;
        text_ += label;
        text_ += ": ";
        text_ += value;
        return *this;
    }
    // Takes the results of tf, yn and the name functions. The value must not be null, since a
    // std::string is built from it.
    Lines& add(const char* label, const char* value) { return add(label, std::string(value)); }
    // The reference is valid only as long as the Lines object. The chains on a temporary below
    // work because the text is copied or concatenated before the full expression ends.
    const std::string& text() const { return text_; }

  private:
    std::string indent_;
    std::string text_;
};

// There is no default case, so a compiler can warn when an enumerator lacks a name; a value that
// matches no case leaves the switch and gives "UNKNOWN".
const char* processingTypeName(RssEnums::Type type) {
    switch (type) {
        case RssEnums::GC:
            return "GC";
        case RssEnums::WNN:
            return "WNN";
    }
    return "UNKNOWN";
}

const char* platformName() {
    switch (Current::device_type) {
        case Common::DEVICE_ANDROID:
            return "Android";
        case Common::DEVICE_IOS:
            return "iOS";
        default:
            return "Unknown";
    }
}

// Eight spaces, to set the values one step deeper than the floor and manual headings, which are
// indented by four.
constexpr const char* kRssIndent = "        ";
constexpr const char* kIndent = "    ";

// The values that Bayesian and maximum-likelihood floors have in common. The result has no closing
// line break, so the Bayesian caller adds one before its two extra thresholds.
std::string optimizedLines(const RssOptimizedParams& params) {
    return Lines(kRssIndent)
        .add("processing_type", processingTypeName(params.getProcessingType()))
        .add("rss_prob_calc", RssEnums::debugRssProbabilityCalc(params.getProbabilityCalc()))
        .add("use_5_ghz", yn(params.use5GHz()))
        .add("score", num(params.getScore()))
        .add("relative_prob_th", num(params.getRelativeProbThreshold()))
        .text();
}

// The entries of one signal kind: its Bayesian floors, its maximum-likelihood floors, its manual setting;
// the first opens with the kind's paradigm.
void logRss(const std::string& heading, const RssCalcParams& params, bool wifi) {
    // Holds the text that only the first entry of this signal kind carries. With Bayesian floors 1
    // and 3, floor 1 shows the paradigm line, while floor 3 and the manual entry follow the
    // heading directly.
    std::string opening = std::string("RssParams\n") + (wifi ? "rss-wifi: (" : "rss-ble: (") +
                          RssEnums::debugLogParadigm(params.getParadigm()) + ")\n";
    // Captures by reference so that clearing the opening after the first entry also holds for the
    // later calls.
    const auto log = [&](const std::string& body) {
        // The text is passed as an argument to "%s" and not as the format itself, so a percent
        // sign in it, as in "reCalc %", is printed as it stands.
        debugLog.v("%s", (heading + opening + body).c_str());
        opening.clear();
    };
    // A null map means no entries of this sort; the opening then stays in place for whichever
    // entry comes next.
    if (const auto& bayesian = params.getBayesianMap(); bayesian != nullptr) {
        for (const int32_t floor : sortedFloors(*bayesian)) {
            const auto entry = bayesian->get(floor);
            // Skipping happens before the log call, so a floor without a value does not use up the
            // opening.
            if (entry == nullptr) continue;
            log(std::string(wifi ? "    Wifi_Floor_Rss_Opt_Bayes (" : "    Ble_Floor_Rss_Opt_Bayes (") +
                floorName(floor) + "):\n" + optimizedLines(*entry) + "\n" +
                Lines(kRssIndent)
                    .add("prior_relative_prob_th", num(entry->getPriorRelativeProbThreshold()))
                    .add("fused_relative_prob_th", num(entry->getFusedRelativeProbThreshold()))
                    .text());
        }
    }
    // Does not depend on the paradigm or on the Bayesian map: when both maps are present, both are
    // written.
    if (const auto& maxLikelihood = params.getMaxLikelihoodMap(); maxLikelihood != nullptr) {
        for (const int32_t floor : sortedFloors(*maxLikelihood)) {
            const auto entry = maxLikelihood->get(floor);
            if (entry == nullptr) continue;
            log(std::string(wifi ? "    Wifi_Floor_Rss_Opt_ML (" : "    Ble_Floor_Rss_Opt_ML (") +
                floorName(floor) + "):\n" + optimizedLines(*entry));
        }
    }
    // Written unconditionally, so the signal kind and its paradigm appear in the log even when
    // there are no per-floor entries at all.
    const RssProcessingParamsManual& manual = params.getManual();
    log(std::string(wifi ? "    Wifi_Manual:\n" : "    Ble_Manual:\n") +
        Lines(kRssIndent)
            .add("processing_type", processingTypeName(manual.getProcessingType()))
            .add("rss_prob_calc", RssEnums::debugRssProbabilityCalc(manual.getProbabilityCalc()))
            .add("use_5_ghz", yn(manual.use5GHz()))
            .add("relative_prob_th", num(manual.getRelativeProbThreshold()))
            .text());
}

// Shared by the building's entry and the floors' entries. The enabled switch is not among the
// lines; the caller writes it for the building.
std::string predictedPathLines(const PredictedPathParams& params) {
    return Lines(kIndent)
        .add("maxLOS", num(params.getMaxLineOfSightSearchDistance()))
        .add("minLOS", num(params.getMinLineOfSightSearchDistance()))
        .add("LOS_buff", num(params.getLineOfSightBufferToObstacle()))
        .add("reCalc %", num(params.getRecalcByPercentTravelled()))
        .add("reCalc D", num(params.getRecalcByPositionDistance()))
        .text();
}

}  // namespace

// When the IMDF sub-message is present its own switch decides, and the plain hasimdf flag is read
// only without it. A message with hasimdf true and a sub-message whose enabled is false therefore
// gives a disabled IMDF.
BuildingParams::BuildingParams(const PositioningProto::BuildingParams& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      mercatorOffset_(message.mercatoroffset().x(), message.mercatoroffset().y()),
      imdf_(message.has_imdf() ? ImdfParams(message.imdf()) : ImdfParams(message.hasimdf())),
      routing_(message.routingparams()),
      rss_(message.rssparamsoptimized()),
      beacon_(message.beaconparams()),
      // An absent message reads as the empty one, whose defaults the reader fills in.
      buildingDetect_(message.buildingdetectparams()),
      floorDetect_(message.floordetectparams()),
      algorithmConfig_(message.algorithmconfigparams()) {
    // The body runs after the whole initialiser list, so the dump finds each member built.
    debugLogBuildingParams();
}

// Static, and dependent on nothing but the global device type, so that FloorDetectParams can call
// it while the BuildingParams that will hold it is still under construction.
bool BuildingParams::doesOsProcessingTypeMatch(PositioningProto::OsProcessingType type) {
    switch (type) {
        case PositioningProto::OS_PROCESSING_TYPE_ALL:
            // The device is not looked at here, so the switch is on even when the device type is
            // neither Android nor iOS.
            return true;
        case PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY:
            return Current::device_type == Common::DEVICE_IOS;
        case PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY:
            return Current::device_type == Common::DEVICE_ANDROID;
        default:
            return false;
    }
}

// Entries go out in a fixed order, and each begins with the property and building ids, for example
// "BuildingParams (12, 34) ->", so entries of different buildings can be told apart in a mixed
// log.
void BuildingParams::debugLogBuildingParams() const {
    const std::string ids = "BuildingParams (" + num(propertyId_) + ", " + num(buildingId_) + ") ->";
    // The first entry continues on the line of the ids with the platform name; the later ones
    // begin on the line below.
    const std::string heading = ids + "\n";
    const auto log = [](const std::string& text) { debugLog.v("%s", text.c_str()); };

    // 1. Platform and IMDF.
    const TransformationParams& transform = imdf_.getTransformation();
    // The transformation is written even when IMDF is off. Without one in the message, these are
    // the identity's values.
    log(ids + " " + platformName() + "\nImdfParams: \nEnabled: " + tf(imdf_.isEnabled()) +
        "\nTransform: sX: " + num(transform.getScaleX()) + ", sY: " + num(transform.getScaleY()) +
        ", a: " + num(transform.getAngle()) + ", dX: " + num(transform.getTranslationX()) +
        ", dY: " + num(transform.getTranslationY()));

    // 2. Signal strengths.
    logRss(heading, rss_.getWifiParams(), true);
    logRss(heading, rss_.getBleParams(), false);

    // 3. Beacons.
    log(heading + "BeaconParams\n" +
        Lines("")
            .add("hasDeployedBeacons", tf(beacon_.hasDeployedBeacons()))
            .add("processBeaconProximity", tf(beacon_.processBeaconProximity()))
            .add("processBleRss", tf(beacon_.processBleRss()))
            .text());

    // 4. Routing, then the algorithm configuration's switches and injection.
    const AlgorithmConfigParams& algorithm = algorithmConfig_;
    // Kept in a variable and not logged at once, because the floors' injection levels are appended
    // below and belong in the same entry as the building's.
    std::string routingAndAlgorithm =
        heading + "RoutingParams\n" +
        Lines("")
            .add("reCalc", num(routing_.getRecalculateRouteThMeters()))
            .add("reachDest", num(routing_.getReachDestinationThMeters()))
            .add("penalty_stairs_m", num(routing_.getStairsPenaltyMeters()))
            .add("penalty_elevator_m", num(routing_.getElevatorPenaltyMeters()))
            .add("penalty_escalator_m", num(routing_.getEscalatorPenaltyMeters()))
            .add("penalty_ramp_m", num(routing_.getRampPenaltyMeters()))
            .add("penalty_entrance_primary_m", num(routing_.getPrimaryEntranceExitPenaltyMeters()))
            .add("penalty_entrance_secondary_m", num(routing_.getSecondaryEntranceExitPenaltyMeters()))
            .add("penalty_entrance_restricted_m", num(routing_.getRestrictedEntranceExitPenaltyMeters()))
            .add("penalty_entrance_emergency_m", num(routing_.getEmergencyEntranceExitPenaltyMeters()))
            .add("penalty_entrance_building_to_building_m",
                 num(routing_.getBuildingToBuildingEntranceExitPenaltyMeters()))
            .text() +
        "\nAlgorithmParams\n[ validPosAreas: " +
        debugLogValidPositioningAreas(algorithm.getValidPositioningAreas()) +
        ", processGps: " + tf(algorithm.processGps()) +
        ", processWifiConnect: " + tf(algorithm.processWifiConnectivity()) +
        ", processApHandOff: " + tf(algorithm.processApHandOff()) +
        ", processBleAdHoc: " + tf(algorithm.processBleAdHoc()) +
        ", process_imdf: " + tf(algorithm.processImdf()) + ", \ninjection_config -> Building: " +
        InjectionConfig::labelInjectionConfig(algorithm.getInjectionConfig().getValues().getBuilding());
    const PerFloorValues<InjectionConfig::InjectionLevel>& injection =
        algorithm.getInjectionConfig().getValues();
    // The lookup result is dereferenced straight away, so the loop relies on getFloorIds listing
    // only floors that getFloors() holds. The predicted-path and motion loops rely on the same
    // rule.
    for (const int32_t floor : injection.getFloorIds()) {
        routingAndAlgorithm += "\n    injection_config -> Floor (" + floorName(floor) + ") -> " +
                               InjectionConfig::labelInjectionConfig(*injection.getFloors()->get(floor));
    }
    log(routingAndAlgorithm);

    // 5. Predicted paths.
    const PerFloorValues<PredictedPathParams>& predicted = algorithm.getPredictedPathConfig().getValues();
    const PredictedPathParams& buildingPath = predicted.getBuilding();
    // The building's distances are left out when its prediction is off. The parentheses are needed
    // because + binds more tightly than the conditional operator.
    log(heading + "BuildingPredictPath: " +
        (buildingPath.isEnabled() ? "Enabled\n" + predictedPathLines(buildingPath)
                                  : std::string("Disabled")));
    // Unlike the injection levels, each floor gets a log entry of its own, and its values are
    // written whatever its switch says.
    for (const int32_t floor : predicted.getFloorIds()) {
        log(heading + "FloorPredictPath (" + floorName(floor) + "):\n" +
            predictedPathLines(*predicted.getFloors()->get(floor)));
    }

    // 6. Motion model.
    const PerFloorValues<MotionModelParams>& motion = algorithm.getMotionModelConfig().getValues();
    std::string motionText =
        heading + "BuildingMotionModelParams:\n" +
        Lines(kIndent)
            .add("pct_door_pass_through_default", num(motion.getBuilding().getPctDoorPassThroughDefault()))
            .add("pct_door_pass_through_calibrated",
                 num(motion.getBuilding().getPctDoorPassThroughCalibrated()))
            .add("pct_particles_saved", num(motion.getBuilding().getPctParticlesSaved()))
            .text();
    // Floors add just their default door percentage to the building's entry, under a label
    // different from the building's.
    for (const int32_t floor : motion.getFloorIds()) {
        motionText += "\nFloorMotionModel (" + floorName(floor) + "):\n" +
                      Lines(kIndent)
                          .add("doorPassThroughPercent",
                               num(motion.getFloors()->get(floor)->getPctDoorPassThroughDefault()))
                          .text();
    }
    log(motionText);

    // 7. Relative magnetic field.
    const RelativeMagFieldConfig& magnetic = algorithm.getRelativeMagFieldConfig();
    std::string magneticText =
        heading + "RelativeMagField: " + (magnetic.isEnabled() ? "Enabled" : "Disabled");
    // When the feature is off the entry ends after "Disabled", and none of its settings are
    // written.
    if (magnetic.isEnabled()) {
        magneticText +=
            "\n" + Lines(kIndent)
                       .add("processing_step_frequency", num(magnetic.getStepFrequency()))
                       .add("magnetic_history", num(magnetic.getHistory()))
                       .add("min_magnetic_history", num(magnetic.getMinHistory()))
                       .add("perturbation_level", num(magnetic.getPerturbationLevel()))
                       .add("dissimilarity_score_proc_algo_type",
                            RelativeMagFieldConfig::debugLogDissimilarityScoreProcAlgoType(
                                magnetic.getScoreProcAlgoType()))
                       .add("score_distribution_scale_factor", num(magnetic.getScoreDistributionScale()))
                       .add("large_score_weight_percentage", num(magnetic.getLargeScoreWeightPercentage()))
                       .add("score_threshold_for_mag_update", num(magnetic.getScoreThreshold()))
                       .add("dissimilarity_score_type",
                            RelativeMagFieldConfig::debugLogDissimilarityScoreType(magnetic.getScoreType()))
                       .add("allow_partial_history_for_magnetic_update", tf(magnetic.allowPartialHistory()))
                       .text();
    }
    log(magneticText);

    // 8. Building detection.
    const BuildingDetectParams& building = buildingDetect_;
    std::string buildingText =
        heading + "BuildingDetectParams\n" +
        Lines("")
            .add("run_smooth_wifi", tf(building.runSmoothWifi()))
            .add("run_wifi_connectivity", tf(building.runWifiConnectivity()))
            .add("run_smooth_ble", tf(building.runSmoothBle()))
            .add("run_beacon_proximity", tf(building.runBeaconProximity()))
            .add("run_imdf", tf(building.runImdf()))
            .add("run_detected_user_position", tf(building.runDetectedUserPosition()))
            .add("aggressively_lock_to_building", tf(building.aggressivelyLockToBuilding()))
            .add("aggressively_lock_to_building_dist_m_th",
                 num(building.getAggressivelyLockToBuildingDistThMeters()))
            .text();
    // The fusion is optional and stays owned by the detection parameters; the pointer is only
    // borrowed here. When it is null, the entry ends with the lock distance.
    if (const BuildingDetectFusion* fusion = building.getCustomFusion(); fusion != nullptr) {
        buildingText +=
            "\nCustomFusion: \n" +
            Lines("")
                .add("gps_one_meter_equiv", num(fusion->getGpsOneMeterEquivalent()))
                .add("indoor_weight_from_user_position", num(fusion->getIndoorWeightFromUserPosition()))
                .text();
    }
    log(buildingText);

    // 9. Floor detection.
    const FloorDetectParams& floor = floorDetect_;
    // These are the resolved values, not the message's: switches are already decided for the
    // running device and defaults are filled in. A message without a BLE minimum shows
    // smooth_ble_min_rss_th as -140.
    log(heading + "FloorDetectParams\n" +
        Lines("")
            .add("wifi_smooth", tf(floor.wifiSmooth()))
            .add("ble_smooth", tf(floor.bleSmooth()))
            .add("wifi_cluster_probs", tf(floor.wifiClusterProbs()))
            .add("ble_cluster_probs", tf(floor.bleClusterProbs()))
            .add("beacon_proximity", tf(floor.beaconProximity()))
            .add("wifi_connectivity", tf(floor.wifiConnectivity()))
            .add("imdf", tf(floor.imdf()))
            .add("floor_delta_height", num(floor.getFloorDeltaHeight()))
            .add("snapToTransitionDistanceMeters", num(floor.getSnapToTransitionDistanceMeters()))
            .add("considerTransitionForFloorChangeDistanceMeters",
                 num(floor.getConsiderTransitionForFloorChangeDistanceMeters()))
            .add("ignore_smooth_ble_aggregate_floor_probs_penalty",
                 tf(floor.ignoreSmoothBleAggregateFloorProbsPenalty()))
            .add("smooth_ble_min_rss_th", num(floor.getSmoothBleMinRssTh()))
            .add("ignore_smooth_wifi_aggregate_floor_probs_penalty",
                 tf(floor.ignoreSmoothWifiAggregateFloorProbsPenalty()))
            .add("smooth_wifi_min_rss_th", num(floor.getSmoothWifiMinRssTh()))
            .text());
}

// Each case returns, so the line after the switch is reached only by a value that matches none of
// the enumerators listed, such as one cast from an integer.
std::string BuildingParams::debugLogValidPositioningAreas(
    AlgorithmConfigParams::ValidPositioningAreas areas) {
    switch (areas) {
        case AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS:
            return "CALIBRATED_AREAS_AND_PATHWAYS";
        case AlgorithmConfigParams::PATHWAYS_ONLY:
            return "PATHWAYS_ONLY";
        case AlgorithmConfigParams::ACCESSIBLE_AREAS:
            return "ACCESSIBLE_AREAS";
    }
    return "UNKNOWN";
}

}  // namespace VelnoraCpp
