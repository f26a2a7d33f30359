#include "engine/data-processing/wireless-rss/RssConstants.h"

#include <gtest/gtest.h>

namespace VelnoraCpp {
namespace {

TEST(RssConstantsTest, DebugNamesDifferInCaseForUnknownValues) {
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

}  // namespace
}  // namespace VelnoraCpp
