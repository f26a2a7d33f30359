/*
 * Checks the built-in RSS parameter sets, their debug names and the developer override of a set.
 * Overrides sit in static DeveloperParams fields that outlive a single test, so the test that
 * installs one resets them first and last; otherwise its 9000 ms window could reach later tests in
 * the same process.
 */
#include "engine/data-processing/wireless-rss/RssConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {
namespace {

TEST(RssConstantsTest, DebugNamesDifferInCaseForUnknownValues) {
    // One integer is cast to both enums, whose known ranges differ: 2 still names a paradigm but
    // is already unknown as a probability calculation, and -1 is unknown to both.
    const struct {
        int value;
        const char* paradigm;
        const char* calc;
    } cases[] = {
        {0, "RSS_MANUAL", "ClusterProbs"},
        {1, "RSS_MAX_LIKELIHOOD", "FlatGaussian"},
        {2, "RSS_BAYESIAN", "Unknown"},
        {-1, "UNKNOWN", "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RssConstants::debugLogParadigm(static_cast<RssConstants::Paradigm>(c.value)), c.paradigm);
        EXPECT_EQ(
            RssConstants::debugRssProbabilityCalc(static_cast<RssConstants::RssProbabilityCalc>(c.value)),
            c.calc);
    }
}

TEST(RssConstantsTest, ParameterSetsByTypeAndLogLevels) {
    EXPECT_EQ(RssConstants::getRssConstantParams(Common::RSS_BLE).min_rss_th, -110.0f);
    EXPECT_EQ(RssConstants::getRssConstantParams(Common::RSS_WIFI).min_rss_th, -100.0f);
    // Any other type reads the Wi-Fi set.
    EXPECT_EQ(RssConstants::getRssConstantParams(static_cast<Common::RssType>(7)).missing_ap_rss_mean,
              -100.0f);
    EXPECT_GT(RssConstants::MIN_RSS_NBHD_LOG_PROB, RssConstants::MIN_RSS_NBHD_SECONDARY_LOG_PROB);
    // Compared with a few ULPs of tolerance because the expected value comes from a rounded
    // logarithm, unlike the exact literals above.
    EXPECT_FLOAT_EQ(RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB.get(), std::log(0.00001f));
}

// A developer smoothing record replaces its type's set only when it carries one, and a set read before
// the override is cleared stays valid in the caller's hands.
TEST(RssConstantsTest, DeveloperReplacementSetIsReturnedByValue) {
    DeveloperParams::resetForTesting();
    DeveloperParams::wifi_rss_smoothing = std::make_shared<DeveloperOptionParams::RssSmoothing>();
    // The record exists but carries no constant set yet, so the built-in window applies.
    EXPECT_EQ(RssConstants::getWifiRssConstantParams().time_window_ms, 6000);

    // Arguments are positional: the first, 9000, is read back as time_window_ms and the seventh,
    // 4, as min_active_rss_count.
    DeveloperParams::wifi_rss_smoothing->rss_constant_params =
        std::make_shared<RssConstantParams>(9000, 1500, -95.0f, -25.0f, 12.0f, 80.0f, 4, -99.0f, 25.0f);
    const RssConstantParams held = RssConstants::getRssConstantParams(Common::RSS_WIFI);
    EXPECT_EQ(held.time_window_ms, 9000);
    EXPECT_EQ(RssConstants::getBleRssConstantParams().time_window_ms, 6000);  // BLE untouched
    EXPECT_EQ(RssConstants::WIFI.time_window_ms, 6000);                       // the built-in set stays

    DeveloperParams::resetForTesting();
    EXPECT_EQ(held.min_active_rss_count, 4);
    EXPECT_EQ(RssConstants::getWifiRssConstantParams().time_window_ms, 6000);
}

}  // namespace
}  // namespace VelnoraCpp
