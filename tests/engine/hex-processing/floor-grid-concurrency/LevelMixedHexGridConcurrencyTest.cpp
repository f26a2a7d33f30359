#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexMotionModel.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr int kThreads = 8;
constexpr int kHexagons = 96;

// One layer of kHexagons unit hexagons along x, each with its own pattern and rotation, so that every
// hexagon's first getHexMotion computes and stores a new heading-weight list.
PositioningProto::FloorMixedHexGrid motionFloor() {
    PositioningProto::FloorMixedHexGrid message;
    PositioningProto::MixedHexLayerSet* layer = message.add_serializedlayersets();
    layer->set_layernumber(0);
    layer->mutable_gridparams()->set_size(1.0);
    for (int i = 0; i < kHexagons; ++i) {
        PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
        column->set_key(i);
        PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
        entry->set_yidx(0);
        entry->set_hextype(i % 4 == 0 ? PositioningProto::HEX_OCCUPANCY_TYPE_100
                                      : PositioningProto::HEX_OCCUPANCY_TYPE_400);
        entry->mutable_hexmotion()->set_pattern(
            static_cast<PositioningProto::HexMotionPattern>(10 * (1 + i % 5)));
        entry->mutable_hexmotion()->set_quantizedrotationrad(0.01F * static_cast<float>(i));
    }
    return message;
}

// Eight threads start together on one fresh grid with an empty cache and make the first requests of
// every hexagon at the same time (each thread in its own order), mixed with the read-only queries.
// All must see one shared list per hexagon, equal to a single-threaded computation.
TEST(LevelMixedHexGridConcurrency, FirstRequestsFromEightThreadsShareOneListPerHexagon) {
    HexMotionModel::resetQuantizedHexMotion();
    LevelMixedHexGrid grid(motionFloor(), 1, nullptr);
    const HexGridParams params = *grid.getBaseHexGridParams();

    std::vector<std::vector<std::shared_ptr<const HexMotionModel::HeadingWeights>>> seen(
        kThreads, std::vector<std::shared_ptr<const HexMotionModel::HeadingWeights>>(kHexagons));
    std::atomic<int> wrongResults{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int k = 0; k < kHexagons; ++k) {
                const int i =
                    (t % 2 == 0) ? (k + 11 * t) % kHexagons : kHexagons - 1 - (k + 7 * t) % kHexagons;
                const MixedHexCube hex(0, std::make_shared<HexCube>(i, 0));
                seen[t][i] = grid.getHexMotion(hex);
                const bool valid = grid.isValidHexLocation(HexCube(i, 0).toMercator(params));
                if (valid != (i % 4 != 0) || grid.isWalkableHex(hex) != valid) {
                    wrongResults.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(wrongResults.load(), 0);
    for (int i = 0; i < kHexagons; ++i) {
        ASSERT_NE(seen[0][i], nullptr) << i;
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(seen[t][i], seen[0][i]) << "thread " << t << " hexagon " << i;
        }
        const auto pattern = static_cast<HexMotionPattern>(10 * (1 + i % 5));
        const std::shared_ptr<HexMotionModel::HeadingWeights> expected =
            HexMotionModel::calcHeadingWeights(pattern, 0.01F * static_cast<float>(i));
        ASSERT_EQ(seen[0][i]->size(), expected->size());
        for (size_t w = 0; w < expected->size(); ++w) {
            EXPECT_EQ((*seen[0][i])[w].heading, (*expected)[w].heading);
            EXPECT_EQ((*seen[0][i])[w].weight, (*expected)[w].weight);
        }
    }
    HexMotionModel::resetQuantizedHexMotion();
}

}  // namespace
}  // namespace VelnoraCpp
