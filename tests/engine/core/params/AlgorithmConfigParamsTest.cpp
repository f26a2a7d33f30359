/*
 * Exercises the conversion of configuration messages into parameter objects, where the running
 * device, the floor and the developer settings decide which value counts. Values for a floor fall
 * back to those of the building, and values for a device fall back to a general value or to a
 * default. The device type and the developer settings are shared static values, so each test sets
 * them before it builds the object under test. The expected tables therefore describe a message
 * together with a device, not a message alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/core/params/ParamsTestSupport.h"

namespace VelnoraCpp {
namespace {

class AlgorithmConfigParamsTest : public ParamsTest {};

TEST_F(AlgorithmConfigParamsTest, OsProcessingTypeByDeviceType) {
    // ALL matches even an unknown device, while the two single-platform types need exactly their
    // own. The types 0 and NONE, and the raw number 15, match no device.
    const struct {
        PositioningProto::OsProcessingType type;
        bool android, ios, unknown;
    } cases[] = {
        {PositioningProto::OS_PROCESSING_TYPE_ALL, true, true, true},
        {PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY, false, true, false},
        {PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY, true, false, false},
        {PositioningProto::OS_PROCESSING_TYPE_0, false, false, false},
        {PositioningProto::OS_PROCESSING_TYPE_NONE, false, false, false},
        {static_cast<PositioningProto::OsProcessingType>(15), false, false, false},
    };
    for (const auto& c : cases) {
        // Runs each type against device 1 (Android), 2 (iOS) and 0 (unknown), pairing each device
        // with its column of the table.
        for (const auto& [device, expected] :
             {std::pair{1, c.android}, std::pair{2, c.ios}, std::pair{0, c.unknown}}) {
            Current::device_type = device;
            EXPECT_EQ(BuildingParams::doesOsProcessingTypeMatch(c.type), expected)
                << "type " << c.type << " device " << device;
        }
    }
}

// A configuration with building values and entries for floors 0 and 3 (twice) of the four per-floor
// configurations, on Android.
PositioningProto::AlgorithmConfigParams perFloorMessage() {
    PositioningProto::AlgorithmConfigParams message;
    auto* path = message.mutable_predictedpathconfig();
    // The building's predicted path gets a distance but no processing type, so for the building as
    // a whole the predicted path counts as switched off.
    path->mutable_buildingpredictedpath()->set_maxlineofsightsearchdistance(10.0f);
    auto* motion = message.mutable_motionmodelconfig();
    motion->mutable_buildingmotionmodel()->set_pctdoorpassthroughdefault(0.1f);
    auto* fusion = message.mutable_datafusionconfig();
    fusion->mutable_buildingdatafusionparams()->set_particleprobweighting(
        PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_10);
    auto* injection = message.mutable_injectionconfig();
    injection->set_buildinginjectionlevel_android(PositioningProto::INJECTION_LEVEL_NONE);
    // Floor 0 gets values that differ from the building's, so using them by mistake would show.
    // The two entries for floor 3 also differ in every column, which reveals which of them was
    // taken.
    const struct {
        int32_t floor;
        float value;
        PositioningProto::ParticleProbWeightingScheme scheme;
        PositioningProto::InjectionLevel level;
    } entries[] = {
        {0, 90.0f, PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_30,
         PositioningProto::INJECTION_LEVEL_HIGH},
        {3, 30.0f, PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_20,
         PositioningProto::INJECTION_LEVEL_MEDIUM},
        {3, 33.0f, PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_30,
         PositioningProto::INJECTION_LEVEL_HIGH},
    };
    for (const auto& e : entries) {
        auto* p = path->add_perfloorpredictedpath();
        p->set_key(e.floor);
        p->mutable_value()->set_maxlineofsightsearchdistance(e.value);
        // Set on the floor entries only, so usePredictedPath is true just where a floor entry is
        // really applied.
        p->mutable_value()->set_predictedpathprocessingtype(PositioningProto::OS_PROCESSING_TYPE_ALL);
        auto* m = motion->add_perfloormotionmodel();
        m->set_key(e.floor);
        // Turns the same number into a share: 30 becomes 0.3 for the first entry of floor 3, and
        // 33 would become 0.33 for the second.
        m->mutable_value()->set_pctdoorpassthroughdefault(e.value / 100.0f);
        auto* f = fusion->add_perfloorbuildingdatafusionparams();
        f->set_key(e.floor);
        f->mutable_value()->set_particleprobweighting(e.scheme);
        // Only the Android list is filled, so these levels count on an Android device alone.
        auto* i = injection->add_perfloorinjectionlevel_android();
        i->set_key(e.floor);
        i->set_value(e.level);
    }
    return message;
}

TEST_F(AlgorithmConfigParamsTest, PerFloorResolutionAndFirstEntryOfAFloorCounts) {
    // The message holds injection levels for Android only, so the device has to be chosen before
    // the parameters are created and queried.
    Current::device_type = Common::DEVICE_ANDROID;
    const AlgorithmConfigParams params(perFloorMessage());
    // Floors -1, 0 and 5 all end at the building's values: -1 stands for no floor, 0 is not
    // treated as a floor, and 5 has no entry. Floor 3 takes its first entry, 30 and
    // MEDIUM_INJECTION, and the later 33 and HIGH_INJECTION are ignored.
    const struct {
        int32_t floor;
        float maxLineOfSight;
        bool predictedPath;
        float doorShare;
        ParticleMaxProbWeightingScheme scheme;
        InjectionConfig::InjectionLevel level;
    } cases[] = {
        {-1, 10.0f, false, 0.1f, MAX, InjectionConfig::NO_INJECTION},
        {0, 10.0f, false, 0.1f, MAX, InjectionConfig::NO_INJECTION},  // the floor-0 entry never applies
        {3, 30.0f, true, 0.3f, DESCENDING_BY_1, InjectionConfig::MEDIUM_INJECTION},
        {5, 10.0f, false, 0.1f, MAX, InjectionConfig::NO_INJECTION},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(params.getPredictedPathParams(c.floor).getMaxLineOfSightSearchDistance(), c.maxLineOfSight)
            << c.floor;
        EXPECT_EQ(params.usePredictedPath(c.floor), c.predictedPath) << c.floor;
        EXPECT_EQ(params.getMotionModelParams(c.floor).getPctDoorPassThroughDefault(), c.doorShare)
            << c.floor;
        EXPECT_EQ(params.getDataFusionParams(c.floor).getParticleWeightingScheme(), c.scheme) << c.floor;
        EXPECT_EQ(params.getInjectionLevel(c.floor), c.level) << c.floor;
    }
    // Floor 0 is still stored and listed, so it is the lookup that passes over it. The repeated
    // floor 3 appears once.
    EXPECT_EQ(params.getInjectionConfig().getValues().getFloorIds(), (std::vector<int32_t>{0, 3}));

    // Without pairs there is no per-floor map at all.
    const AlgorithmConfigParams empty{PositioningProto::AlgorithmConfigParams()};
    EXPECT_EQ(empty.getPredictedPathConfig().getValues().getFloors(), nullptr);
    EXPECT_EQ(empty.getInjectionConfig().getValues().getFloors(), nullptr);
}

TEST_F(AlgorithmConfigParamsTest, ValidPositioningAreasOfTheRunningDevice) {
    using Areas = AlgorithmConfigParams;
    using Pairs =
        std::vector<std::pair<PositioningProto::DeviceType, PositioningProto::ValidPositioningAreas>>;
    const auto android = PositioningProto::DEVICE_TYPE_ANDROID;
    const auto ios = PositioningProto::DEVICE_TYPE_IOS;
    // Without a pair for the running device the default depends on the platform: pathways only on
    // iOS, calibrated areas and pathways otherwise. A pair for another device does not count, even
    // for an unknown device. In the last row the first of two iOS pairs wins, and its value 0 is
    // converted to calibrated areas and pathways rather than to the iOS default.
    const struct {
        int32_t device;
        Pairs pairs;
        AlgorithmConfigParams::ValidPositioningAreas expected;
    } cases[] = {
        {Common::DEVICE_IOS, {}, Areas::PATHWAYS_ONLY},
        {Common::DEVICE_ANDROID, {}, Areas::CALIBRATED_AREAS_AND_PATHWAYS},
        {Common::DEVICE_UNKNOWN,
         {{ios, PositioningProto::VALID_POSITIONING_AREAS_30}},
         Areas::CALIBRATED_AREAS_AND_PATHWAYS},
        {Common::DEVICE_IOS, {{android, PositioningProto::VALID_POSITIONING_AREAS_10}}, Areas::PATHWAYS_ONLY},
        {Common::DEVICE_ANDROID,
         {{ios, PositioningProto::VALID_POSITIONING_AREAS_10},
          {android, PositioningProto::VALID_POSITIONING_AREAS_30}},
         Areas::ACCESSIBLE_AREAS},
        {Common::DEVICE_IOS,
         {{ios, PositioningProto::VALID_POSITIONING_AREAS_0},
          {ios, PositioningProto::VALID_POSITIONING_AREAS_30}},
         Areas::CALIBRATED_AREAS_AND_PATHWAYS},
    };
    for (const auto& c : cases) {
        Current::device_type = c.device;
        PositioningProto::AlgorithmConfigParams message;
        for (const auto& [device, areas] : c.pairs) {
            // Pairs are appended in table order, which matters because the first one for a device
            // decides.
            auto* pair = message.add_validpositioningareas();
            pair->set_key(device);
            pair->set_value(areas);
        }
        EXPECT_EQ(AlgorithmConfigParams(message).getValidPositioningAreas(), c.expected)
            << "device " << c.device << ", " << c.pairs.size() << " pairs";
    }
}

TEST_F(AlgorithmConfigParamsTest, WeightingSchemeOfTheRunningDevice) {
    using Scheme = PositioningProto::ParticleProbWeightingScheme;
    const Scheme s0 = PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_0;
    const Scheme s10 = PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_10;
    const Scheme s20 = PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_20;
    const Scheme s30 = PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_30;
    // A value for the running device overrides the general one; a value for the other platform is
    // ignored. With general 20 on Android, an Android value of 30 gives WEIGHTS_5_3_1, whereas an
    // iOS value of 30 leaves DESCENDING_BY_1. An unknown device uses the general value even if
    // both platforms have their own. The schemes 0 and 10 both become MAX.
    const struct {
        int32_t device;
        Scheme general;
        bool hasAndroid;
        Scheme android;
        bool hasIos;
        Scheme ios;
        ParticleMaxProbWeightingScheme expected;
    } cases[] = {
        {1, s0, false, s0, false, s0, MAX},
        {1, s10, false, s0, false, s0, MAX},
        {1, s20, false, s0, false, s0, DESCENDING_BY_1},
        {1, s30, false, s0, false, s0, WEIGHTS_5_3_1},
        {1, s20, true, s30, true, s0, WEIGHTS_5_3_1},
        {1, s20, true, s10, false, s0, MAX},
        {1, s20, false, s0, true, s30, DESCENDING_BY_1},
        {2, s20, true, s30, false, s0, DESCENDING_BY_1},
        {2, s0, true, s30, true, s20, DESCENDING_BY_1},
        {0, s30, true, s20, true, s20, WEIGHTS_5_3_1},
    };
    for (const auto& c : cases) {
        Current::device_type = c.device;
        PositioningProto::DataFusionParams message;
        message.set_particleprobweighting(c.general);
        // Called only where the row has a platform value, so that the other rows really test the
        // fallback to the general scheme.
        if (c.hasAndroid) message.set_particleprobweighting_android(c.android);
        if (c.hasIos) message.set_particleprobweighting_ios(c.ios);
        EXPECT_EQ(DataFusionParams(message).getParticleWeightingScheme(), c.expected)
            << "device " << c.device << " general " << c.general;
    }
}

TEST_F(AlgorithmConfigParamsTest, InjectionLevelsLabelsAndDevices) {
    // The message value 0 becomes low injection, not none; switching injection off takes the
    // explicit NONE.
    const struct {
        PositioningProto::InjectionLevel message;
        InjectionConfig::InjectionLevel level;
    } conversions[] = {
        {PositioningProto::INJECTION_LEVEL_0, InjectionConfig::LOW_INJECTION},
        {PositioningProto::INJECTION_LEVEL_NONE, InjectionConfig::NO_INJECTION},
        {PositioningProto::INJECTION_LEVEL_LOW, InjectionConfig::LOW_INJECTION},
        {PositioningProto::INJECTION_LEVEL_MEDIUM, InjectionConfig::MEDIUM_INJECTION},
        {PositioningProto::INJECTION_LEVEL_HIGH, InjectionConfig::HIGH_INJECTION},
    };
    for (const auto& c : conversions) EXPECT_EQ(InjectionConfig::convert(c.message), c.level) << c.message;

    // Levels outside the four known ones, such as 4 and -1, get the label of no injection.
    const struct {
        int32_t level;
        const char* label;
    } labels[] = {
        {0, "No Injection: isoline: 1, ratio: 0"},        {1, "Low Injection: isoline: 0.99, ratio: 0.5"},
        {2, "Medium Injection: isoline: 0.95, ratio: 1"}, {3, "High Injection: isoline: 0.68, ratio: 1"},
        {4, "No Injection: isoline: 1, ratio: 0"},        {-1, "No Injection: isoline: 1, ratio: 0"},
    };
    for (const auto& c : labels) {
        EXPECT_EQ(
            InjectionConfig::labelInjectionConfig(static_cast<InjectionConfig::InjectionLevel>(c.level)),
            c.label);
    }

    PositioningProto::InjectionConfig message;
    message.set_buildinginjectionlevel_android(PositioningProto::INJECTION_LEVEL_HIGH);
    message.set_buildinginjectionlevel_ios(PositioningProto::INJECTION_LEVEL_MEDIUM);
    // The floor entry is for iOS only. On Android floor 2 therefore keeps the building's
    // HIGH_INJECTION, while on iOS the entry replaces MEDIUM_INJECTION with NO_INJECTION.
    auto* floor = message.add_perfloorinjectionlevel_ios();
    floor->set_key(2);
    floor->set_value(PositioningProto::INJECTION_LEVEL_NONE);
    const struct {
        int32_t device;
        InjectionConfig::InjectionLevel building, floor2;
    } devices[] = {
        {Common::DEVICE_ANDROID, InjectionConfig::HIGH_INJECTION, InjectionConfig::HIGH_INJECTION},
        {Common::DEVICE_IOS, InjectionConfig::MEDIUM_INJECTION, InjectionConfig::NO_INJECTION},
        {Common::DEVICE_UNKNOWN, InjectionConfig::NO_INJECTION, InjectionConfig::NO_INJECTION},
    };
    for (const auto& c : devices) {
        Current::device_type = c.device;
        // Built anew for each device, after the device type has been set, so no result from the
        // previous device can carry over.
        const InjectionConfig config(message);
        EXPECT_EQ(config.getInjectionLevel(-1), c.building) << c.device;
        EXPECT_EQ(config.getInjectionLevel(2), c.floor2) << c.device;
    }
}

TEST_F(AlgorithmConfigParamsTest, RelativeMagneticFieldFromMessageAndDeveloper) {
    Current::device_type = Common::DEVICE_IOS;
    PositioningProto::RelativeMagFieldConfig message;
    // The type is limited to iOS and the device is iOS, so the message alone switches the feature
    // on.
    message.set_relativemagfieldprocessingtype(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    message.set_processingstepfrequency(4);
    message.set_magnetichistory(0);
    message.set_dissimilarityscoreprocalgotype(PositioningProto::DISSIMILARITY_SCORE_PROC_ALGO_TYPE_10);
    message.set_scorethresholdformagupdate(25.0f);
    message.set_dissimilarityscoretype(PositioningProto::DISSIMILARITY_SCORE_TYPE_10);
    message.set_allowpartialhistoryformagneticupdate(true);

    const RelativeMagFieldConfig fromMessage(message);
    EXPECT_TRUE(fromMessage.isEnabled());
    EXPECT_EQ(fromMessage.getStepFrequency(), 4);
    EXPECT_EQ(fromMessage.getHistory(), 0) << "a present 0 is taken";
    // The message does not set the minimum history, the perturbation level, the distribution scale
    // or the share for large scores, so 10, 2, 5 and 0.05 are the defaults of the configuration.
    EXPECT_EQ(fromMessage.getMinHistory(), 10);
    EXPECT_EQ(fromMessage.getPerturbationLevel(), 2);
    EXPECT_EQ(fromMessage.getScoreProcAlgoType(), DissimilarityScoreProcAlgoType::VARIABLE_SCALE);
    EXPECT_EQ(fromMessage.getScoreDistributionScale(), 5.0f);
    EXPECT_EQ(fromMessage.getScoreThreshold(), 25.0f);
    EXPECT_EQ(fromMessage.getScoreType(), DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY);
    EXPECT_TRUE(fromMessage.allowPartialHistory());
    EXPECT_EQ(fromMessage.getLargeScoreWeightPercentage(), 0.05f);

    // Developer numbers of 0 or less (or NaN) keep the building's; the score kinds and the partial-history
    // switch are always taken; the source switch replaces the enabled switch.
    auto developer = std::make_shared<DeveloperOptionParams::MagFieldProcessing>();
    // The numbers cover both outcomes. The step frequency 0, the minimum history -3, the scale NaN
    // and the share 0 are passed over, so 4, 10, 5 and 0.05 remain. The history 50, the
    // perturbation level 6 and the threshold 12 replace 0, 2 and 25.
    developer->step_frequency = 0;
    developer->history = 50;
    developer->min_history = -3;
    developer->perturbation_level = 6;
    // NaN fails every ordered comparison, so it is not greater than 0 and counts as not given.
    developer->score_distribution_scale = std::nanf("");
    developer->score_threshold = 12.0f;
    developer->large_score_weight_percentage = 0.0f;
    developer->score_proc_algo_type = DeveloperOptionParams::SCORE_PROC_CONSTANT_SCALE;
    developer->score_type = DeveloperOptionParams::SCORE_VARIANCE;
    // A false here is a real choice, not a missing value, and it overrides the true in the
    // message.
    developer->allow_partial_history = false;
    // Must be in place before the next configuration is built from the same message; the
    // differences below come from these developer values alone.
    DeveloperParams::mag_field_processing = developer;
    DeveloperParams::use_mag_field = false;

    const RelativeMagFieldConfig overridden(message);
    // The iOS-only type still matches the device, so only the developer's source switch can have
    // turned this off.
    EXPECT_FALSE(overridden.isEnabled());
    EXPECT_EQ(overridden.getStepFrequency(), 4);
    EXPECT_EQ(overridden.getHistory(), 50);
    EXPECT_EQ(overridden.getMinHistory(), 10);
    EXPECT_EQ(overridden.getPerturbationLevel(), 6);
    EXPECT_EQ(overridden.getScoreDistributionScale(), 5.0f);
    EXPECT_EQ(overridden.getScoreThreshold(), 12.0f);
    EXPECT_EQ(overridden.getLargeScoreWeightPercentage(), 0.05f);
    EXPECT_EQ(overridden.getScoreProcAlgoType(), DissimilarityScoreProcAlgoType::CONSTANT_SCALE);
    EXPECT_EQ(overridden.getScoreType(), DissimilarityScoreType::VARIANCE);
    EXPECT_FALSE(overridden.allowPartialHistory());

    DeveloperParams::use_mag_field = true;
    // On Android the iOS-only type no longer matches, so a true result can come only from the
    // developer switch.
    Current::device_type = Common::DEVICE_ANDROID;
    EXPECT_TRUE(RelativeMagFieldConfig(message).isEnabled()) << "the developer switch wins over the platform";
}

}  // namespace
}  // namespace VelnoraCpp
