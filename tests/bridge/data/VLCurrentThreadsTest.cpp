/*
 * Runs one writer thread against a reader on the same object, to show that a reader gets either
 * the old value or the new one and not a mixture. The values are self-checking: each repeats its
 * number in several places, so a reader can verify it without knowing which write it came from.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLCurrent.h"
#include "bridge/data/VLEntityZone.h"

namespace Velnora {
namespace {

constexpr int kReplacements = 2000;

// Each position written carries its number both as building id and as x, so a reader can tell a whole
// position from a torn one.
std::shared_ptr<VLPosition> numbered(int n) {
    return VLPosition::initWithZone_loc(VLZone::initWithPropertyId_buildingId_floorId(1, n, 3),
                                        VLMercator::initWithX_y_z(n, 0.0, 0.0));
}

TEST(VLCurrentThreadsTest, ReadersSeeWholePositionsWhileOneIsReplaced) {
    const auto current = VLCurrent::init();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 1; n <= kReplacements; ++n) current->setEncrypted(numbered(n));
        done = true;
    });
    // The main thread reads until the flag is raised. Failures are gathered in a bool and asserted
    // once after the join, so the loop stays short.
    int64_t last = 0;
    bool wholeAndInOrder = true;
    while (!done.load()) {
        const std::shared_ptr<VLPosition> seen = current->encrypted();
        // Nothing has been set until the writer's first call, so an early read may give null.
        if (!seen) continue;
        const int64_t n = seen->zone()->buildingId();
        // The same position may be read repeatedly and others missed, hence n >= last and not a
        // strict increase. A smaller number would mean that an older position came back.
        wholeAndInOrder = wholeAndInOrder && seen->loc()->x() == static_cast<double>(n) && n >= last;
        last = n;
    }
    writer.join();
    EXPECT_TRUE(wholeAndInOrder);
    EXPECT_EQ(current->encrypted()->zone()->buildingId(), kReplacements);
}

TEST(VLCurrentThreadsTest, EntityZoneListsAreReplacedWhole) {
    VLEntityZone zone(1, 2, 3, 4);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The length follows from the value: n = 10 gives 10 % 7 + 1 = 4 entries, each of them 10.
        // A list whose length and contents come from different writes breaks that link.
        for (int n = 1; n <= kReplacements; ++n)
            zone.setLandmarkEntityIds(std::vector<int32_t>(n % 7 + 1, n));
        done = true;
    });
    bool whole = true;
    while (!done.load()) {
        // Taken once per round, because a second call could return a later list and the checks
        // would then compare two different ones. The list has at least one entry, so front() is
        // valid.
        const auto ids = zone.landmarkEntityIds();
        if (!ids) continue;
        const int32_t n = ids->front();
        whole = whole && ids->size() == static_cast<size_t>(n % 7 + 1);
        for (const int32_t id : *ids) whole = whole && id == n;
    }
    writer.join();
    EXPECT_TRUE(whole);
}

}  // namespace
}  // namespace Velnora
