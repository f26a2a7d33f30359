#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/content/CMSManager.h"

namespace Velnora {
namespace {

// Writers replace properties, add buildings and floors and rename records while readers look everything
// up; nothing recorded may be lost and every look-up sees whole records. (Recents and favourites live in
// the content store; its threads test covers them.)
TEST(CMSManagerThreadsTest, ContentChangedAndReadFromManyThreadsStaysWhole) {
    CMSManager::resetSharedForTesting();
    constexpr int kThreads = 4;
    constexpr int kSteps = 500;
    const auto shared = std::make_shared<CMSPropertyInfo>(50, 5);
    CMSManager::shared()->addProperty(shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, shared] {
            for (int i = 0; i < kSteps; ++i) {
                const int64_t id = t * kSteps + i;
                auto building = std::make_shared<CMSBuildingInfo>(1000 + id, 5, id, -1);
                building->setLongName("B" + std::to_string(id));
                building->addFloorInfo({5, id, 10 * id, "Floor", "F", 1});
                shared->addBuildingInfo(building);
                shared->setLongName("Mall " + std::to_string(i));
                CMSManager::shared()->addProperty(std::make_shared<CMSPropertyInfo>(60, 6 + t));
                EXPECT_EQ(CMSManager::getFloorName(5, id, 10 * id), "Floor");
                EXPECT_EQ(shared->longName().rfind("Mall ", 0), 0U);
                EXPECT_NE(CMSManager::getSearchEntityForPropertyInternal(5, 1000 + id), nullptr);
                CMSManager::shared()->getBuildingInfoMap(5);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(CMSManager::shared()->getBuildingInfoMap(5).size(), static_cast<size_t>(kThreads * kSteps));
    CMSManager::resetSharedForTesting();
}

}  // namespace
}  // namespace Velnora
