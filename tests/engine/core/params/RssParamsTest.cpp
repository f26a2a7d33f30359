/*
 * Checks how signal-strength settings are resolved from protobuf messages, in layers: an entry for
 * the floor, then the manual setting, then built-in defaults, with developer overrides on top.
 * Small helpers fill messages with values chosen so that each source gives a recognisable answer,
 * and the tests build the parameter objects and read the getters. Developer overrides live in
 * process-wide pointers, so they must be cleared between cases and set before the parameters are
 * built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/params/RssParams.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/core/params/ParamsTestSupport.h"

namespace VelnoraCpp {
namespace {

using PositioningProto::RssProbabilityCalc;
using PositioningProto::RssProcessingType;

// Relies on the inherited reset to clear developer overrides, which would otherwise carry over
// from one test to the next.
class RssParamsTest : public ParamsTest {};

// Appends an entry without looking for an earlier one of the same floor, so calling it twice with
// one floor produces a duplicate. The Bayesian lookup is expected to return the fused threshold
// given here.
void addBayesian(PositioningProto::RssCalcParams& message, int32_t floor, RssProcessingType type,
                 float fusedThreshold) {
    auto* pair = message.add_bayesian();
    pair->set_key(floor);
    pair->mutable_value()->set_processingtype(type);
    pair->mutable_value()->set_probabilitycalctype(PositioningProto::RSS_PROBABILITY_CALC_10);
    pair->mutable_value()->set_use5ghz(false);
    // Set apart from the fused thresholds in use, 0.25 and 0.35, so a getter that read the wrong
    // field would return 0.9 and fail.
    pair->mutable_value()->set_relativeprobth(0.9f);
    pair->mutable_value()->set_fusedrelativeprobth(fusedThreshold);
}

// Leaves the 5 GHz switch and the fused threshold unset. A floor resolved through such an entry
// therefore reports 5 GHz as on, and its threshold comes from the relative one.
void addMaxLikelihood(PositioningProto::RssCalcParams& message, int32_t floor, RssProcessingType type,
                      float threshold) {
    auto* pair = message.add_maximumlikelihood();
    pair->set_key(floor);
    pair->mutable_value()->set_processingtype(type);
    pair->mutable_value()->set_probabilitycalctype(PositioningProto::RSS_PROBABILITY_CALC_20);
    pair->mutable_value()->set_relativeprobth(threshold);
}

// Manual GC with threshold 0.45 and cluster probabilities, 5 GHz off.
void setManual(PositioningProto::RssCalcParams& message) {
    // Creates the submessage even before a field is set. For Wi-Fi its presence matters, because a
    // missing manual setting is given a different calculator.
    auto* manual = message.mutable_manual();
    manual->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    manual->set_probabilitycalctype(PositioningProto::RSS_PROBABILITY_CALC_10);
    manual->set_relativeprobth(0.45f);
    // Off is the opposite of the default, which makes a fallback to this setting visible in the 5
    // GHz getter.
    manual->set_use5ghz_manual(false);
}

TEST_F(RssParamsTest, ManualSettingFromMessageAndConstructors) {
    // Several message values share one engine value: processing types 0 and 10 both give GC, and
    // probability types 0 and 20 both give FLAT_GAUSSIAN. Only type 20 selects WNN and only type
    // 10 selects CLUSTER_PROBS.
    const struct {
        RssProcessingType type;
        RssProbabilityCalc calc;
        RssConstants::Type expectedType;
        RssConstants::RssProbabilityCalc expectedCalc;
    } cases[] = {
        {PositioningProto::RSS_PROCESSING_TYPE_0, PositioningProto::RSS_PROBABILITY_CALC_0, RssConstants::GC,
         RssConstants::FLAT_GAUSSIAN},
        {PositioningProto::RSS_PROCESSING_TYPE_10, PositioningProto::RSS_PROBABILITY_CALC_10,
         RssConstants::GC, RssConstants::CLUSTER_PROBS},
        {PositioningProto::RSS_PROCESSING_TYPE_20, PositioningProto::RSS_PROBABILITY_CALC_20,
         RssConstants::WNN, RssConstants::FLAT_GAUSSIAN},
    };
    for (const auto& c : cases) {
        PositioningProto::RssProcessingParamsManual message;
        message.set_processingtype(c.type);
        message.set_probabilitycalctype(c.calc);
        const RssProcessingParamsManual manual(message);
        EXPECT_EQ(manual.getProcessingType(), c.expectedType) << c.type;
        EXPECT_EQ(manual.getProbabilityCalc(), c.expectedCalc) << c.calc;
        EXPECT_TRUE(manual.use5GHz()) << "a message without the 5 GHz switch uses 5 GHz";
    }

    PositioningProto::RssProcessingParamsManual off;
    off.set_use5ghz_manual(false);
    EXPECT_FALSE(RssProcessingParamsManual(off).use5GHz());

    // The default threshold follows the calculator: 0.6 for WNN and 0.3 for GC. Construction
    // without arguments behaves like WNN.
    const struct {
        RssProcessingParamsManual manual;
        RssConstants::Type type;
        float threshold;
    } built[] = {
        {RssProcessingParamsManual(), RssConstants::WNN, 0.6f},
        {RssProcessingParamsManual(RssConstants::WNN), RssConstants::WNN, 0.6f},
        {RssProcessingParamsManual(RssConstants::GC), RssConstants::GC, 0.3f},
    };
    for (const auto& c : built) {
        EXPECT_EQ(c.manual.getProcessingType(), c.type);
        EXPECT_EQ(c.manual.getProbabilityCalc(), RssConstants::FLAT_GAUSSIAN);
        EXPECT_TRUE(c.manual.use5GHz());
        EXPECT_EQ(c.manual.getRelativeProbThreshold(), c.threshold);
    }
}

TEST_F(RssParamsTest, PerFloorGettersFallBackToTheManualSetting) {
    // Floor 3 has only a Bayesian entry and floor 4 only a maximum-likelihood one, so switching
    // the paradigm swaps which floor is found and which falls back. The manual values differ from
    // both entries.
    PositioningProto::RssCalcParams base;
    setManual(base);
    addBayesian(base, 3, PositioningProto::RSS_PROCESSING_TYPE_20, 0.25f);
    addMaxLikelihood(base, 4, PositioningProto::RSS_PROCESSING_TYPE_20, 0.7f);

    const struct {
        PositioningProto::RssCalcParadigm paradigm;
        int32_t floor;
        // The paradigm expected for the floor, which becomes manual when the requested one has no
        // entry there. Calculator, 5 GHz, probability type and threshold must then all come from
        // the manual setting too, never a mixture.
        RssConstants::Paradigm effective;
        RssConstants::Type type;
        bool use5GHz;
        RssConstants::RssProbabilityCalc calc;
        float threshold;
    } cases[] = {
        // Bayesian: floor 3 has an entry; floor 4 has only a maximum-likelihood one; floor 5 has none.
        {PositioningProto::RSS_CALC_PARADIGM_2, 3, RssConstants::RSS_BAYESIAN, RssConstants::WNN, false,
         RssConstants::CLUSTER_PROBS, 0.25f},
        {PositioningProto::RSS_CALC_PARADIGM_2, 4, RssConstants::RSS_MANUAL, RssConstants::GC, false,
         RssConstants::CLUSTER_PROBS, 0.45f},
        {PositioningProto::RSS_CALC_PARADIGM_2, 5, RssConstants::RSS_MANUAL, RssConstants::GC, false,
         RssConstants::CLUSTER_PROBS, 0.45f},
        // Maximum likelihood uses the entry's relative threshold.
        {PositioningProto::RSS_CALC_PARADIGM_1, 4, RssConstants::RSS_MAX_LIKELIHOOD, RssConstants::WNN, true,
         RssConstants::FLAT_GAUSSIAN, 0.7f},
        {PositioningProto::RSS_CALC_PARADIGM_1, 3, RssConstants::RSS_MANUAL, RssConstants::GC, false,
         RssConstants::CLUSTER_PROBS, 0.45f},
        // Manual never looks at the floors.
        {PositioningProto::RSS_CALC_PARADIGM_0, 3, RssConstants::RSS_MANUAL, RssConstants::GC, false,
         RssConstants::CLUSTER_PROBS, 0.45f},
    };
    for (const auto& c : cases) {
        // Each row works on its own copy, so the paradigm set for one row cannot reach the next.
        PositioningProto::RssCalcParams message = base;
        message.set_rssparadigm(c.paradigm);
        const RssCalcParams params(message);
        EXPECT_EQ(params.getParadigmOrDefaultForFloor(c.floor), c.effective)
            << c.paradigm << " floor " << c.floor;
        EXPECT_EQ(params.getRssCalcAlgoOrDefaultForFloor(c.floor), c.type)
            << c.paradigm << " floor " << c.floor;
        EXPECT_EQ(params.use5GHzForFloor(c.floor), c.use5GHz) << c.paradigm << " floor " << c.floor;
        EXPECT_EQ(params.getRssProbabilityCalcType(c.floor), c.calc) << c.paradigm << " floor " << c.floor;
        // The source of the threshold depends on the effective paradigm: Bayesian takes the fused
        // one, 0.25, and the other two take the relative one, 0.7 from the floor's entry or 0.45
        // from the manual setting.
        EXPECT_EQ(params.getFusedProbThresholdForFloor(c.floor), c.threshold)
            << c.paradigm << " floor " << c.floor;
    }
}

// The last entry wins here, unlike the hex penalties of the routing parameters, where the first is
// kept: two entries for floor 3 leave one, with 0.35 instead of 0.25.
TEST_F(RssParamsTest, LaterEntryOfAFloorReplacesTheEarlierOne) {
    PositioningProto::RssCalcParams message;
    message.set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_2);
    addBayesian(message, 3, PositioningProto::RSS_PROCESSING_TYPE_20, 0.25f);
    addBayesian(message, 3, PositioningProto::RSS_PROCESSING_TYPE_20, 0.35f);
    const RssCalcParams params(message);
    ASSERT_NE(params.getBayesianMap(), nullptr);
    EXPECT_EQ(params.getBayesianMap()->size(), 1u);
    EXPECT_EQ(params.getFusedProbThresholdForFloor(3), 0.35f);

    // Copies share the per-floor maps.
    const RssCalcParams copy = params;
    // Compares the pointers, not the contents, so a deep copy of the map would fail even with
    // equal entries.
    EXPECT_EQ(copy.getBayesianMap(), params.getBayesianMap());
}

// All entries within one map must use the same calculator, though the two maps may differ from
// each other, as the first case shows. One mixed map discards both: in the second case the
// maximum-likelihood entries agree, yet that map is dropped as well.
TEST_F(RssParamsTest, ValidationDropsThePerFloorMapsWhenCalculatorsDiffer) {
    const auto gc = PositioningProto::RSS_PROCESSING_TYPE_10;
    const auto wnn = PositioningProto::RSS_PROCESSING_TYPE_20;
    const struct {
        const char* name;
        RssProcessingType bayesianA, bayesianB, maxLikelihoodA, maxLikelihoodB;
        bool kept;
    } cases[] = {
        {"one calculator per map", gc, gc, wnn, wnn, true},
        {"mixed Bayesian entries", gc, wnn, wnn, wnn, false},
        {"mixed maximum-likelihood entries", wnn, wnn, gc, wnn, false},
    };
    for (const auto& c : cases) {
        PositioningProto::RssCalcParams message;
        message.set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_2);
        // Gives the fallback known values, GC and 0.45, to check once the maps are gone.
        setManual(message);
        addBayesian(message, 3, c.bayesianA, 0.25f);
        addBayesian(message, 4, c.bayesianB, 0.25f);
        addMaxLikelihood(message, 3, c.maxLikelihoodA, 0.7f);
        addMaxLikelihood(message, 4, c.maxLikelihoodB, 0.7f);
        // The object is built inside the capture so that a message logged during construction is
        // caught.
        const std::string log = capturedLog([&] {
            const RssCalcParams params(message);
            EXPECT_EQ(params.getBayesianMap() != nullptr, c.kept) << c.name;
            EXPECT_EQ(params.getMaxLikelihoodMap() != nullptr, c.kept) << c.name;
            const RssConstants::Paradigm floor3 = params.getParadigmOrDefaultForFloor(3);
            // The message still asks for Bayesian, but without the maps floor 3 has no entry and
            // resolves to manual.
            EXPECT_EQ(floor3, c.kept ? RssConstants::RSS_BAYESIAN : RssConstants::RSS_MANUAL) << c.name;
            if (!c.kept) {
                EXPECT_EQ(params.getFusedProbThresholdForFloor(3), 0.45f) << c.name;
                // Floor 4 had a WNN Bayesian entry in both dropped cases, so GC can only come from
                // the manual setting.
                EXPECT_EQ(params.getRssCalcAlgoOrDefaultForFloor(4), RssConstants::GC) << c.name;
            }
        });
        // Works both ways: the message must appear when the maps are dropped and must be absent
        // when they are kept.
        EXPECT_EQ(
            log.find("BuildingParams, bayesian and maximum likelihood not validated") != std::string::npos,
            !c.kept)
            << c.name;
    }
}

TEST_F(RssParamsTest, WifiWithoutAManualSettingScoresWithTheGaussianCalculatorAndBleKeepsNearestNeighbours) {
    // The defaults below hold only while no developer override is set, since an override can
    // replace both calculator and threshold.
    DeveloperParams::resetForTesting();
    const RssParams defaults{PositioningProto::RssParams()};
    // Wi-Fi gets the values of a manual setting constructed with GC, threshold 0.3 included, while
    // BLE gets those of one constructed without arguments.
    EXPECT_EQ(defaults.getWifiParams().getManual().getProcessingType(), RssConstants::GC);
    EXPECT_EQ(defaults.getWifiParams().getManual().getRelativeProbThreshold(), 0.3f);
    // No floor has an entry, so the lookup for floor 4 must reach the substituted manual setting
    // as well.
    EXPECT_EQ(defaults.getWifiParams().getRssCalcAlgoOrDefaultForFloor(4), RssConstants::GC);
    EXPECT_EQ(defaults.getBleParams().getManual().getProcessingType(), RssConstants::WNN);
    EXPECT_EQ(defaults.getBleParams().getManual().getRelativeProbThreshold(), 0.6f);

    // A building that names its Wi-Fi manual setting keeps it.
    PositioningProto::RssParams named;
    // WNN is the calculator Wi-Fi does not get by default, so seeing it with 0.5 shows that the
    // substitution is skipped when a manual setting is present.
    named.mutable_wifi()->mutable_manual()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_20);
    named.mutable_wifi()->mutable_manual()->set_relativeprobth(0.5f);
    const RssParams params(named);
    EXPECT_EQ(params.getWifiParams().getManual().getProcessingType(), RssConstants::WNN);
    EXPECT_EQ(params.getWifiParams().getManual().getRelativeProbThreshold(), 0.5f);
}

TEST_F(RssParamsTest, DeveloperOverridesOfParadigmCalculatorAndThreshold) {
    using Dev = DeveloperOptionParams;
    // The three overrides are judged separately. NONE and enum values outside the known ones, 7
    // and -4 here, leave the message's value, as do a negative or NaN threshold. Zero is a real
    // threshold and replaces 0.45. In the last row only the calculator takes effect, giving WNN
    // with the paradigm and threshold of the message.
    const struct {
        Dev::RssParadigms paradigm;
        Dev::RssCalcType calc;
        float threshold;
        RssConstants::Paradigm expectedParadigm;
        RssConstants::Type expectedType;
        float expectedThreshold;
    } cases[] = {
        {Dev::RSS_PARADIGM_NONE, Dev::RSS_CALC_NONE, -1.0f, RssConstants::RSS_MAX_LIKELIHOOD,
         RssConstants::GC, 0.45f},
        {Dev::RSS_PARADIGM_BAYESIAN, Dev::RSS_CALC_WNN, 0.0f, RssConstants::RSS_BAYESIAN, RssConstants::WNN,
         0.0f},
        {Dev::RSS_PARADIGM_MAX_LIKELIHOOD, Dev::RSS_CALC_GC, 0.8f, RssConstants::RSS_MAX_LIKELIHOOD,
         RssConstants::GC, 0.8f},
        {Dev::RSS_PARADIGM_MANUAL, static_cast<Dev::RssCalcType>(7), std::nanf(""), RssConstants::RSS_MANUAL,
         RssConstants::GC, 0.45f},
        {static_cast<Dev::RssParadigms>(-4), Dev::RSS_CALC_WNN, -0.5f, RssConstants::RSS_MAX_LIKELIHOOD,
         RssConstants::WNN, 0.45f},
    };
    // Wi-Fi and BLE start out identical, with maximum likelihood, GC and 0.45, so one table serves
    // both and an override applied to the wrong one is noticed.
    PositioningProto::RssParams message;
    message.mutable_wifi()->set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_1);
    setManual(*message.mutable_wifi());
    *message.mutable_ble() = message.wifi();

    for (const bool wifi : {true, false}) {
        for (const auto& c : cases) {
            // Needed on every pass: without it, the last Wi-Fi row would leave its WNN override in
            // place when the BLE passes begin, and the check that Wi-Fi is untouched would find
            // WNN instead of GC.
            DeveloperParams::resetForTesting();
            auto developer = std::make_shared<Dev::RssProcessing>();
            developer->paradigm = c.paradigm;
            developer->calc_type = c.calc;
            developer->relative_prob_threshold = c.threshold;
            (wifi ? DeveloperParams::wifi_rss_processing : DeveloperParams::ble_rss_processing) = developer;

            // Built only after the override is in place; the message itself never changes between
            // cases.
            const RssParams params(message);
            const RssCalcParams& changed = wifi ? params.getWifiParams() : params.getBleParams();
            const RssCalcParams& untouched = wifi ? params.getBleParams() : params.getWifiParams();
            EXPECT_EQ(changed.getParadigm(), c.expectedParadigm) << wifi << " " << c.paradigm;
            EXPECT_EQ(changed.getManual().getProcessingType(), c.expectedType) << wifi << " " << c.calc;
            EXPECT_EQ(changed.getManual().getRelativeProbThreshold(), c.expectedThreshold)
                << wifi << " " << c.threshold;
            // The side without an override must keep all three message values, which shows that
            // the Wi-Fi and BLE overrides are independent.
            EXPECT_EQ(untouched.getParadigm(), RssConstants::RSS_MAX_LIKELIHOOD);
            EXPECT_EQ(untouched.getManual().getProcessingType(), RssConstants::GC);
            EXPECT_EQ(untouched.getManual().getRelativeProbThreshold(), 0.45f);
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
