// The map-data store started on a disk with not one byte free, made for real (SmallDisk: a small tmpfs
// filled to its last byte in a mount namespace of a child process). Before, a store closed cleanly did not
// open there, and the SDK started as if it held nothing. Now it opens and hands out what it holds, its
// writes fail with a logged error while the disk is full, and once space returns they succeed and nothing
// it held is lost.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/SmallDisk.h"

namespace Velnora::StoreTest {
namespace {

using VelnoraCpp::TestSupport::runOnSmallDisk;
using VelnoraCpp::TestSupport::SmallDisk;
using VelnoraCpp::TestSupport::SmallDiskCheck;
using Generations = BuildingGenerations;

VLCoreDataController& store() { return VLCoreDataController::shared(); }

// Whether the building's four files read whole, each of generation `generation`.
bool holdsGeneration(int64_t generation) {
    const auto map = store().getBuildingData(Generations::kBuilding);
    for (int k = 0; k < Generations::kFiles; ++k) {
        const VLData file = entry(map, static_cast<int32_t>(Generations::kFirstCode + k));
        if (!file || Generations::wholeValue(k, *file) != Generations::valueOf(generation)) return false;
    }
    return true;
}

std::string capturingStdout(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

TEST(VLCoreDataControllerFullDiskTest, AStoreStartedOnAFullDiskReadsWhatItHoldsAndWritesOnceSpaceReturns) {
    const auto run = runOnSmallDisk("4m", [](SmallDisk& disk, const SmallDiskCheck& check) {
        PlatformSandbox::setRoot((disk.root() / "sandbox").string());
        VLCoreDataController::resetForTesting();
        store().initCoreData();
        check(store().isOpen(), "the store opens on an empty disk");
        store().insertOrUpdateProperty({{Generations::kProperty, dataOf(bytesOf(R"({"id":12})"))}});
        Generations::write(store(), 1, [] {});
        store().saveAnalyticsPackageInternal("/old/Documents/Analytics/Analytics_A", 12, 3);
        check(holdsGeneration(1), "the first generation is stored");
        // The process ends: the store is closed, cleanly.
        VLCoreDataController::resetForTesting();
        check(disk.fill(), "the disk is full");

        // The next start, on the full disk.
        const std::string openLog = capturingStdout([] { store().initCoreData(); });
        check(store().isOpen(), "the store opens on the full disk: " + openLog);
        check(holdsGeneration(1), "every stored file reads");
        check(store().getPropertyInfoJson(Generations::kProperty) == std::string(R"({"id":12})"),
              "the property's description reads");
        check(store().fetchAnalyticsPackagesToPostInternal().size() == 1, "the unsent package is listed");
        const std::string refused = capturingStdout([] { Generations::write(store(), 2, [] {}); });
        check(refused.find("Cannot save instances to database") != std::string::npos &&
                  refused.find("full") != std::string::npos,
              "the refused writes are logged: " + refused);
        check(holdsGeneration(1), "the refused writes left the stored files as they were");

        disk.empty();
        Generations::write(store(), 2, [] {});
        check(holdsGeneration(2), "once space returns the next generation is stored");
        VLCoreDataController::resetForTesting();
        const std::string reopenLog = capturingStdout([] { store().initCoreData(); });
        check(store().isOpen() && reopenLog.find("alone") == std::string::npos,
              "the start after opens as usual: " + reopenLog);
        check(holdsGeneration(2), "the start after reads the second generation");
        check(store().fetchAnalyticsPackagesToPostInternal().size() == 1, "the unsent package is kept");
        VLCoreDataController::resetForTesting();
    });
    if (!run.ran) GTEST_SKIP() << run.whyNot;
    for (const std::string& failure : run.failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace Velnora::StoreTest
