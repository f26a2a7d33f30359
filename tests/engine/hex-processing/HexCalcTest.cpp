#include "engine/hex-processing/HexCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {
namespace {

using DensityMap = HexCalc::DensityMap;
using DensityList = HexCalc::DensityList;

const HexGridParams kGrid(Mercator(1000, -500), 1.5F, 0.2F);

std::shared_ptr<HexCube> hex(int x, int y) { return std::make_shared<HexCube>(x, y); }

float weightOf(const DensityList& list, const HexCube& cube) {
    for (const auto& [c, w] : list) {
        if (c != nullptr && *c == cube) return w;
    }
    return std::nanf("");
}

TEST(HexCalcTest, AverageFilter) {
    DensityMap lone{{hex(2, -1), 7.0F}, {nullptr, 5.0F}};
    const DensityList one = HexCalc::filterByAverage(lone, 1, true);
    ASSERT_EQ(one.size(), 1U);
    EXPECT_EQ(one[0].second, 1.0F);                             // 7 spread over the full disc of 7 hexagons
    EXPECT_EQ(one[0].first, lone.find(HexCube(2, -1))->first);  // the input's own pointer
    EXPECT_TRUE(HexCalc::filterByAverage(lone, 1, false).empty());

    DensityMap patch;
    for (const HexCube& cube : HexCube().getHexSpiral(3))
        patch.emplace(std::make_shared<HexCube>(cube), 2.0F + cube.getXIdx());
    const DensityList same = HexCalc::filterByAverage(patch, 0, true);
    ASSERT_EQ(same.size(), patch.size());
    for (const auto& [cube, weight] : same) EXPECT_EQ(weight, 2.0F + cube->getXIdx());
    // Radius 1 around the centre: all seven present; at the rim absent hexagons count as 0.
    const DensityList smooth = HexCalc::filterByAverage(patch, 1, true);
    ASSERT_EQ(smooth.size(), patch.size());
    EXPECT_FLOAT_EQ(weightOf(smooth, HexCube()), 2.0F);
    EXPECT_FLOAT_EQ(weightOf(smooth, HexCube(3, -3, 0)), (5.0F + 4.0F + 4.0F + 5.0F) / 7.0F);
}

TEST(HexCalcTest, WindowFilter) {
    DensityMap map{{hex(0, 0), 3.0F}, {hex(1, -1), 1.0F}, {hex(5, 5), 2.0F}};
    // Without the origin the map comes back unfiltered.
    DensityMap noOrigin{{hex(1, -1), 1.0F}};
    const DensityList unfiltered = HexCalc::filterByWindow(map, noOrigin, true);
    ASSERT_EQ(unfiltered.size(), 3U);
    EXPECT_EQ(weightOf(unfiltered, HexCube(5, 5)), 2.0F);
    // {origin: 2} gives 2 x weight / 2.
    DensityMap doubled{{hex(0, 0), 2.0F}};
    const DensityList same = HexCalc::filterByWindow(map, doubled, true);
    ASSERT_EQ(same.size(), 3U);
    for (const auto& [cube, weight] : map) EXPECT_EQ(weightOf(same, *cube), weight);
    EXPECT_TRUE(HexCalc::filterByWindow(map, doubled, false).empty());
    // A correlation divided by the whole window's total: 3 x 1 + 1 x 1 over 2 at the origin.
    DensityMap pair{{hex(0, 0), 1.0F}, {hex(1, -1), 1.0F}, {nullptr, 100.0F}};
    const DensityList correlated = HexCalc::filterByWindow(map, pair, true);
    EXPECT_EQ(weightOf(correlated, HexCube(0, 0)), 2.0F);
    EXPECT_EQ(weightOf(correlated, HexCube(1, -1)), 0.5F);
    EXPECT_EQ(weightOf(correlated, HexCube(5, 5)), 1.0F);
}

TEST(HexCalcTest, SumsSkipNullHexagons) {
    const DensityList list{{hex(0, 0), 1.5F}, {nullptr, 10.0F}, {hex(1, 0), 2.0F}};
    EXPECT_EQ(HexCalc::sumValues(list), 3.5F);
    DensityMap map{{hex(0, 0), 1.5F}, {nullptr, 10.0F}};
    EXPECT_EQ(HexCalc::sumValues(map), 1.5F);
}

TEST(HexCalcTest, PeaksAndTrimming) {
    // One hexagon: a peak with 0 neighbours required, and through the fallback with 1 required.
    DensityMap single{{hex(3, -1), 0.4F}};
    for (const int32_t minimum : {0, 1, 6, -1, -100}) {
        const DensityList peaks = HexCalc::findPeaks(single, minimum);
        ASSERT_EQ(peaks.size(), 1U) << minimum;
        EXPECT_EQ(*peaks[0].first, HexCube(3, -1));
    }
    EXPECT_TRUE(HexCalc::findPeaks(DensityMap{}, 0).empty());

    // Two separate hills with full neighbourhoods, falling off with the distance from their tops, and a
    // lower top at the edge.
    DensityMap hills;
    for (const HexCube& top : {HexCube(0, 0), HexCube(10, -5)}) {
        for (const HexCube& cube : top.getHexSpiral(2)) {
            hills.emplace(std::make_shared<HexCube>(cube),
                          1.0F / (1.0F + static_cast<float>(cube.distanceFrom(top))));
        }
    }
    hills[hex(0, 0)] = 5.0F;
    hills[hex(10, -5)] = 3.0F;
    hills[hex(12, -7)] = 2.0F;  // on the rim: only three neighbours held
    const DensityList all = HexCalc::findPeaks(hills, 0);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(*all[0].first, HexCube(0, 0));
    EXPECT_EQ(*all[1].first, HexCube(10, -5));
    EXPECT_EQ(*all[2].first, HexCube(12, -7));
    // A negative minimum counts as 0, not as a huge number.
    EXPECT_EQ(HexCalc::findPeaks(hills, -1).size(), 3U);
    const DensityList full = HexCalc::findPeaks(hills, 6);
    ASSERT_EQ(full.size(), 2U);
    EXPECT_EQ(*full[1].first, HexCube(10, -5));

    // Adjacent equal maxima: one peak.
    DensityMap plateau{{hex(0, 0), 2.0F}, {hex(1, -1), 2.0F}, {hex(5, 5), 1.0F}};
    const DensityList flat = HexCalc::findPeaks(plateau, 0);
    EXPECT_EQ(std::count_if(flat.begin(), flat.end(), [](const auto& p) { return p.second == 2.0F; }), 1);
    // The list form: the first occurrence of a hexagon wins.
    const DensityList repeated{{hex(0, 0), 1.0F}, {hex(0, 0), 9.0F}, {hex(1, -1), 2.0F}, {nullptr, 50.0F}};
    const DensityList fromList = HexCalc::findPeaks(repeated, 0);
    ASSERT_EQ(fromList.size(), 1U);
    EXPECT_EQ(*fromList[0].first, HexCube(1, -1));

    // Trimming: shares against the remaining peaks, the strongest always kept.
    EXPECT_EQ(HexCalc::findPeaksInDensityMap(hills, 0, 0.25F).size(), 2U);  // 2/10 < 0.25; 3/8 >= 0.25
    EXPECT_EQ(HexCalc::findPeaksInDensityMap(hills, 0, 0.2F).size(), 3U);
    EXPECT_EQ(HexCalc::findPeaksInDensityMap(hills, 0, 0.99F).size(), 1U);
    EXPECT_EQ(HexCalc::findPeaksInDensityMap(single, 0, 2.0F).size(), 1U);
    const DensityList hillList(hills.begin(), hills.end());
    EXPECT_EQ(HexCalc::findPeaksInDensityMap(hillList, 0, 0.25F).size(), 2U);
}

TEST(HexCalcTest, GaussianFits) {
    const float spread = kGrid.getHexArea() / 7.0F;
    // One hexagon: centred on it, variances a seventh of the area, no covariance.
    const auto one = HexCalc::gaussianFitInDensityMap({{hex(2, -3), 1.0F}}, kGrid);
    ASSERT_NE(one, nullptr);
    const Mercator centre = HexCube(2, -3).toMercator(kGrid);
    EXPECT_EQ(one->getX(), centre.getX());
    EXPECT_EQ(one->getY(), centre.getY());
    EXPECT_EQ(one->getVarX(), spread);
    EXPECT_EQ(one->getVarY(), spread);
    EXPECT_EQ(one->getCovXY(), 0.0F);
    EXPECT_EQ(one->getZ(), 0.0);

    // Two equal hexagons: the mean halfway, the variance widened by the squared half distance.
    const Mercator a = HexCube(0, 0).toMercator(kGrid);
    const Mercator b = HexCube(1, -1).toMercator(kGrid);
    const auto two =
        HexCalc::gaussianFitInDensityMap({{hex(0, 0), 2.0F}, {hex(1, -1), 2.0F}, {nullptr, -1.0F}}, kGrid);
    ASSERT_NE(two, nullptr);
    EXPECT_NEAR(two->getX(), (a.getX() + b.getX()) / 2, 1e-9);
    const double halfDx = (b.getX() - a.getX()) / 2;
    const double halfDy = (b.getY() - a.getY()) / 2;
    EXPECT_NEAR(two->getVarX(), halfDx * halfDx + spread, 1e-4);
    EXPECT_NEAR(two->getCovXY(), halfDx * halfDy, 1e-4);

    // Known mode: centred on the mode, whatever the mean.
    const auto known = HexCalc::gaussianFitKnownModeInDensityMap({{hex(0, 0), 1.0F}, {hex(1, -1), 1.0F}},
                                                                 HexCube(0, 0), kGrid);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->getX(), a.getX());
    EXPECT_NEAR(known->getVarX(), (b.getX() - a.getX()) * (b.getX() - a.getX()) / 2 + spread, 1e-4);

    // No fit: empty input, zero total, only null hexagons.
    testing::internal::CaptureStdout();
    EXPECT_EQ(HexCalc::gaussianFitInDensityMap({}, kGrid), nullptr);
    EXPECT_EQ(HexCalc::gaussianFitInDensityMap({{hex(0, 0), 0.0F}}, kGrid), nullptr);
    EXPECT_EQ(HexCalc::gaussianFitInDensityMap({{nullptr, 1.0F}}, kGrid), nullptr);
    EXPECT_EQ(HexCalc::gaussianFitKnownModeInDensityMap({}, HexCube(), kGrid), nullptr);
    EXPECT_EQ(
        HexCalc::gaussianFitKnownModeInDensityMap({{hex(0, 0), 0.0F}, {hex(1, 0), 1e-6F}}, HexCube(), kGrid),
        nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A negative weight: null and exactly one log line, entries after it unread.
    for (const bool knownMode : {false, true}) {
        const DensityList negative{{hex(0, 0), 1.0F}, {hex(1, 0), -0.5F}, {hex(2, 0), -3.0F}};
        testing::internal::CaptureStdout();
        const auto fit = knownMode ? HexCalc::gaussianFitKnownModeInDensityMap(negative, HexCube(), kGrid)
                                   : HexCalc::gaussianFitInDensityMap(negative, kGrid);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fit, nullptr);
        EXPECT_EQ(log,
                  "VELNORALib VERBOSE:    HexCalc: Gaussian fit FAILED due to negative weights, nullptr "
                  "returned\n");
    }
}

// Weights of a rough disc around a mode, nearest hexagons heaviest.
DensityList disc(const HexCube& mode) {
    DensityList list;
    for (const HexCube& cube : mode.getHexSpiral(3)) {
        list.emplace_back(std::make_shared<HexCube>(cube),
                          1.0F / (1.0F + static_cast<float>(cube.distanceFrom(mode))));
    }
    return list;
}

// The same fit; `exact` unless the entries were summed in another order.
void expectSameFit(const std::shared_ptr<PointAccuracy>& a, const std::shared_ptr<PointAccuracy>& b,
                   bool exact = true) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getX(), b->getX());
    EXPECT_EQ(a->getY(), b->getY());
    if (exact) {
        EXPECT_EQ(a->getVarX(), b->getVarX());
        EXPECT_EQ(a->getVarY(), b->getVarY());
        EXPECT_EQ(a->getCovXY(), b->getCovXY());
    } else {
        EXPECT_FLOAT_EQ(a->getVarX(), b->getVarX());
        EXPECT_FLOAT_EQ(a->getVarY(), b->getVarY());
        EXPECT_FLOAT_EQ(a->getCovXY(), b->getCovXY());
    }
}

TEST(HexCalcTest, TrimmedFit) {
    const HexCube mode(4, -2);
    const DensityList list = disc(mode);
    const auto untrimmed = HexCalc::gaussianFitKnownModeInDensityMap(list, mode, kGrid);

    // Thresholds outside [0, 1) log the warning once and give the untrimmed fit.
    for (const float threshold : {1.0F, -0.5F, 7.0F}) {
        testing::internal::CaptureStdout();
        const auto fit = HexCalc::gaussianFitKnownModeInDensityMapTrimmed(list, mode, kGrid, threshold);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "VELNORALib VERBOSE:    HexCalc: WARNING => threshold not in range, returning un-altered "
                  "gaussian fit \n");
        expectSameFit(fit, untrimmed);
    }
    // In range with a single entry: the untrimmed fit, silently.
    testing::internal::CaptureStdout();
    const DensityList single{{hex(4, -1), 2.0F}};
    expectSameFit(HexCalc::gaussianFitKnownModeInDensityMapTrimmed(single, mode, kGrid, 0.3F),
                  HexCalc::gaussianFitKnownModeInDensityMap(single, mode, kGrid));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(HexCalc::gaussianFitKnownModeInDensityMapTrimmed({}, mode, kGrid, 0.3F), nullptr);

    // Trimming keeps the nearest hexagons: the variance shrinks.
    const auto trimmed = HexCalc::gaussianFitKnownModeInDensityMapTrimmed(list, mode, kGrid, 0.5F);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_LT(trimmed->getVarX(), untrimmed->getVarX());
    EXPECT_EQ(trimmed->getX(), untrimmed->getX());

    // Threshold 0 keeps everything, also when the running sum ends a rounding step short of the total
    // (here its order differs from the list's) and with null hexagons in the list.
    DensityList awkward;
    for (int i = 0; i < 40; ++i) {
        awkward.emplace_back(std::make_shared<HexCube>(mode + HexCube(i % 7 - 3, 0) * (i % 3 + 1)),
                             0.1F + 0.37F * static_cast<float>(i % 11));
        if (i % 9 == 0) awkward.emplace_back(nullptr, 3.3F);
    }
    expectSameFit(HexCalc::gaussianFitKnownModeInDensityMapTrimmed(awkward, mode, kGrid, 0.0F),
                  HexCalc::gaussianFitKnownModeInDensityMap(awkward, mode, kGrid), false);
    const auto almostAll = HexCalc::gaussianFitKnownModeInDensityMapTrimmed(awkward, mode, kGrid, 1e-9F);
    EXPECT_NE(almostAll, nullptr);
}

TEST(HexCalcTest, PositionWeightForms) {
    TimeHelper::setClock([] { return 1234567.0; });
    const HexCube mode(1, -1);
    const DensityList list = disc(mode);
    const auto weights = HexCalc::gaussianFitKnownModeInDensityMap(7, 8, 9, list, mode, kGrid);
    ASSERT_NE(weights, nullptr);
    ASSERT_EQ(weights->size(), 1U);
    const PositionWeight& only = *weights->front();
    const auto fit = HexCalc::gaussianFitKnownModeInDensityMap(list, mode, kGrid);
    EXPECT_EQ(only.getPropertyId(), 7);
    EXPECT_EQ(only.getBuildingId(), 8);
    EXPECT_EQ(only.getFloorId(), 9);
    EXPECT_EQ(only.getX(), fit->getX());
    EXPECT_EQ(only.getVarY(), fit->getVarY());
    EXPECT_EQ(only.getCovXY(), fit->getCovXY());
    EXPECT_EQ(only.getWeight(), 1.0F);
    EXPECT_EQ(only.getTimestamp(), 1234567.0);
    const auto trimmed = HexCalc::gaussianFitKnownModeInDensityMapTrimmed(7, 8, 9, list, mode, kGrid, 0.2F);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->size(), 1U);
    EXPECT_EQ(HexCalc::gaussianFitKnownModeInDensityMap(7, 8, 9, {}, mode, kGrid), nullptr);
    EXPECT_EQ(HexCalc::gaussianFitKnownModeInDensityMapTrimmed(7, 8, 9, {}, mode, kGrid, 0.2F), nullptr);
    TimeHelper::setClock(nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
