/*
 * Checks how hex values become a coloured heat map and how that map is sent to the developer tools
 * while it fades. The first test calls the static generator and inspects its items; the second
 * goes through plotMagField, with a manual clock driving the delayed sends and a sink collecting
 * what DeveloperManager passes on. The fixture resets AlgorithmParams and the developer tools
 * around both, because that state is process-wide.
 */
#include "engine/dev-tools/visualization/MagFieldPlotting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/LogText.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::countOf;
using Values = MagFieldPlotting::HexValues;

std::shared_ptr<const Values> values(const std::vector<std::pair<HexCube, float>>& entries) {
    auto map = std::make_shared<Values>();
    for (const auto& [hex, value] : entries) (*map)[std::make_shared<HexCube>(hex)] = value;
    return map;
}

LevelMagneticMap gridMap() {
    PositioningProto::FloorMagneticMap message;
    message.mutable_hexgridparams()->set_size(1.0);
    return LevelMagneticMap(message, 3, nullptr);
}

class MagFieldPlottingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        TestSupport::resetDeveloperTools();
    }
    void TearDown() override {
        TestSupport::resetDeveloperTools();
        AlgorithmParams::resetForTesting();
    }
    const HexGridParams grid_{Mercator(0.0, 0.0), 1.0F, 0.0F};
};

// Scores are drawn against the threshold (low dark, 40 or more lightest), weights against the largest
// weight (the largest darkest); negative values and null hexes are left out.
TEST_F(MagFieldPlottingTest, HeatMapColoursFollowTheValues) {
    struct Case {
        MagneticVisualization visualization;
        float value;
        int16_t r, g, b;
    };
    const Case cases[] = {
        {MagneticVisualization::SCORE, 0.0F, 0, 68, 27},
        {MagneticVisualization::SCORE, 40.0F, 247, 252, 253},
        {MagneticVisualization::SCORE, 400.0F, 247, 252, 253},
        {MagneticVisualization::INS_PROB, 1.0F, 0, 68, 27},
        {MagneticVisualization::INS_PROB, 0.5F, 102, 194, 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << MagFieldPlotting::getMagneticVisualizationName(c.visualization) << " " << c.value);
        // A hex of value 1 sets the reference of the weights.
        const auto plot = MagFieldPlotting::generateHeatmap(
            0.8F, 3, c.visualization,
            values({{HexCube(0, 0), c.value}, {HexCube(5, 5), 1.0F}, {HexCube(1, 0), -1.0F}}), grid_);
        // Three hexes go in and two come out, as the one at -1 is dropped; a score of 0 still
        // counts as a value and is drawn.
        ASSERT_EQ(plot.getItems().size(), 2U);
        // Any item may match, so the test does not depend on the order in which the map yields its
        // hexes.
        bool found = false;
        for (const auto& item : plot.getItems()) {
            EXPECT_EQ(item.getBoundary().size(), 6U);
            EXPECT_EQ(item.getColour().getA(), 204);
            const auto& colour = item.getColour();
            if (colour.getR() == c.r && colour.getG() == c.g && colour.getB() == c.b) found = true;
        }
        EXPECT_TRUE(found);
    }
    // With weights of 0 and -2 the largest is 0, so there is no positive weight to scale by and
    // even the zero hex is left out, unlike a zero score.
    EXPECT_TRUE(MagFieldPlotting::generateHeatmap(0.8F, 3, MagneticVisualization::INS_PROB,
                                                  values({{HexCube(0, 0), 0.0F}, {HexCube(1, 0), -2.0F}}),
                                                  grid_)
                    .getItems()
                    .empty());
    EXPECT_TRUE(MagFieldPlotting::generateHeatmap(0.8F, 3, MagneticVisualization::SCORE, nullptr, grid_)
                    .getItems()
                    .empty());
    EXPECT_EQ(MagFieldPlotting::getMagneticVisualizationName(static_cast<MagneticVisualization>(7)),
              "UNKNOWN");
}

// Three sends, at once, after 3 s and after 6 s, fading; a second call within 3 s drops the first call's
// later sends; a call without values sends nothing.
TEST_F(MagFieldPlottingTest, SendsFadeAndANewCallRestartsThem) {
    ManualClock clock(1796083200000.0);
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    const LevelMagneticMap map = gridMap();
    {
        MagFieldPlotting plotting;
        plotting.plotMagField(3, MagneticVisualization::INS_PROB, values({{HexCube(0, 0), 1.0F}}), map);
        // One second is short of the first call's 3 s send, so its two later sends are still
        // pending when the second call arrives.
        clock.advance(milliseconds(1000));
        plotting.plotMagField(3, MagneticVisualization::INS_PROB,
                              values({{HexCube(2, 0), 1.0F}, {HexCube(3, 0), 1.0F}}), map);
        // A null call must also leave the pending sends alone: if it cancelled them, only two
        // updates would arrive.
        plotting.plotMagField(3, MagneticVisualization::INS_PROB, nullptr, map);
        // Moves the clock to 8 s from the start, past the second call's sends at 4 s and 7 s.
        clock.advance(milliseconds(7000));
        DeveloperManager::getInstance()->flush();
    }
    const auto updates = sink.updates();
    ASSERT_EQ(updates.size(), 4U);
    // One update comes from the first call and three from the second, at opacities 0.8, 0.4 and
    // 0.2: 0.4 * 255 = 102 and 0.2 * 255 = 51. Each item carries its own colour, so the count of
    // the alpha text equals the number of hexes.
    const char* alphas[] = {"\"a\":204", "\"a\":204", "\"a\":102", "\"a\":51"};
    const size_t items[] = {1, 2, 2, 2};
    for (size_t i = 0; i < updates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(updates[i].first, "mag_field_heatmap");
        EXPECT_EQ(countOf(updates[i].second, "\"fId\":3"), 1U);
        EXPECT_EQ(countOf(updates[i].second, alphas[i]), items[i]) << updates[i].second;
    }
}

}  // namespace
}  // namespace VelnoraCpp
