/*
 * Checks how a motion pattern and a rotation turn into four weighted headings, and how the
 * resulting lists are cached. Requests through a model object go by way of a static cache that
 * holds, for each pattern, the lists made so far, while calcHeadingWeights builds a list without
 * sharing it. Since that cache outlives the models, the fixture empties it before and after each
 * test, and the expected list counts rely on this.
 */
#include "engine/hex-processing/HexMotionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr float P = HexMotionModel::primaryWeight;
constexpr float S = HexMotionModel::secondaryWeight;

class HexMotionModelTest : public testing::Test {
  protected:
    void SetUp() override { HexMotionModel::resetQuantizedHexMotion(); }
    void TearDown() override { HexMotionModel::resetQuantizedHexMotion(); }

    // The number of lists cached for `pattern`; -1 when the pattern has no entry.
    static int cachedLists(HexMotionPattern pattern) {
        // The callback overwrites this only if the pattern is found, so 0 means an entry that
        // holds no list, which differs from -1.
        int count = -1;
        HexMotionModel::getQuantizedHexMotion().read([&](const HexMotionModel::QuantizedHexMotion& cache) {
            const auto it = cache.find(pattern);
            if (it != cache.end()) count = static_cast<int>(it->second.size());
        });
        return count;
    }
};

TEST_F(HexMotionModelTest, EachPatternWeighsItsFourHeadings) {
    struct Case {
        HexMotionPattern pattern;
        float weights[4];
    };
    // Weights follow the order of the headings below: forward, opposite, then the two sideways
    // ones. Skewed {P, P, S, S} therefore favours one axis, and Corner {P, S, P, S} favours two
    // headings a quarter turn apart.
    const Case cases[] = {{HexMotionPattern::Balanced, {P, P, P, P}},
                          {HexMotionPattern::Skewed, {P, P, S, S}},
                          {HexMotionPattern::Unidirectional, {P, S, S, S}},
                          {HexMotionPattern::Corner, {P, S, P, S}},
                          {HexMotionPattern::T_Intersection, {P, S, P, P}}};
    for (const float rotation : {0.0F, 5.0F, -0.7F}) {
        // The headings are compared exactly, so these float constants and the single addition must
        // give the same bits as the model's own sums.
        const float headings[4] = {rotation, rotation + 3.1415927F, rotation + 1.5707964F,
                                   rotation + 4.712389F};
        for (const Case& c : cases) {
            const auto weights = HexMotionModel(c.pattern, rotation).getHeadingWeights();
            ASSERT_NE(weights, nullptr);
            ASSERT_EQ(weights->size(), 4U);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ((*weights)[i].heading, headings[i]) << static_cast<int>(c.pattern) << " " << i;
                EXPECT_EQ((*weights)[i].weight, c.weights[i]) << static_cast<int>(c.pattern) << " " << i;
            }
        }
    }
    // Corner at rotation 0: (0, 1), (pi, 0.25), (pi/2, 1), (3pi/2, 0.25).
    const auto corner = HexMotionModel::calcHeadingWeights(HexMotionPattern::Corner, 0.0F);
    ASSERT_NE(corner, nullptr);
    EXPECT_FLOAT_EQ((*corner)[1].heading, static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ((*corner)[3].heading, static_cast<float>(3 * M_PI / 2));
    // Headings are not wrapped.
    const auto turned = HexMotionModel::calcHeadingWeights(HexMotionPattern::T_Intersection, 5.0F);
    // 5 + pi is about 8.14 and 5 + 3pi/2 about 9.71, both above 2pi (about 6.28).
    EXPECT_GT((*turned)[1].heading, static_cast<float>(2 * M_PI));
    EXPECT_GT((*turned)[3].heading, static_cast<float>(2 * M_PI));
}

TEST_F(HexMotionModelTest, EqualPatternAndRotationShareOneList) {
    const auto first = HexMotionModel(HexMotionPattern::Skewed, 0.5F).getHeadingWeights();
    const auto second = HexMotionModel(HexMotionPattern::Skewed, 0.5F).getHeadingWeights();
    EXPECT_EQ(first, second);
    // The adjacent float is the smallest possible change, so this shows that rotations are matched
    // without a tolerance.
    const float nextBit = std::nextafter(0.5F, 1.0F);
    const auto other = HexMotionModel(HexMotionPattern::Skewed, nextBit).getHeadingWeights();
    EXPECT_NE(other, first);
    EXPECT_NE(HexMotionModel(HexMotionPattern::Corner, 0.5F).getHeadingWeights(), first);
    // The two are 0.5 and its adjacent float; the Corner list is counted under its own pattern.
    EXPECT_EQ(cachedLists(HexMotionPattern::Skewed), 2);
    // A computed list is a new one each time; only the cached one is shared.
    EXPECT_NE(HexMotionModel::calcHeadingWeights(HexMotionPattern::Skewed, 0.5F), first);

    // A rotation that is not a number is one key too, so repeated requests do not grow the cache.
    const auto nan = HexMotionModel(HexMotionPattern::Balanced, std::nanf("")).getHeadingWeights();
    // NaN never equals itself, so a lookup using plain float equality would miss here and add a
    // second list.
    EXPECT_EQ(HexMotionModel(HexMotionPattern::Balanced, std::nanf("")).getHeadingWeights(), nan);
    EXPECT_EQ(cachedLists(HexMotionPattern::Balanced), 1);

    HexMotionModel::resetQuantizedHexMotion();
    // The reset drops the pattern's entry itself, hence -1 and not 0.
    EXPECT_EQ(cachedLists(HexMotionPattern::Skewed), -1);
    EXPECT_NE(HexMotionModel(HexMotionPattern::Skewed, 0.5F).getHeadingWeights(), first);
}

TEST_F(HexMotionModelTest, PatternsWithoutWeightsGiveNullAndStoreNothing) {
    // The cast value 15 stands for a pattern that has no weights, like None.
    for (const auto pattern : {HexMotionPattern::None, static_cast<HexMotionPattern>(15)}) {
        const HexMotionModel model(pattern, 1.0F);
        EXPECT_EQ(model.getHeadingWeights(), nullptr);
        EXPECT_EQ(model.getHeadingWeights(), nullptr);
        EXPECT_EQ(HexMotionModel::calcHeadingWeights(pattern, 1.0F), nullptr);
        // A failed request still leaves an entry for the pattern, but an empty one.
        EXPECT_EQ(cachedLists(pattern), 0);
    }
}

}  // namespace
}  // namespace VelnoraCpp
