// The asynchronous read of a building's stores from a real content store file: read on a background queue,
// handed over whole on the main queue, and answered with an empty list when the read fails.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "tests/sdk/persistence/BuildingEntitiesFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using namespace BuildingEntitiesTesting;
using VelnoraCpp::TestSupport::countOf;

using BuildingStoresRead = BuildingEntitiesStoreTest;

TEST_F(BuildingStoresRead, StoresAreReadWholeAndHandedOverOnTheMainQueue) {
    CMSBuildingDataManager::shared()->saveStore(
        12, 34,
        decode<EntitiesResponse>(
            reply("b1", {entity(5, 2,
                                R"(,"longName":{"en":"Cafe","fr":"Café"},"iconImage":{"en":"E","fr":null},)"
                                R"("category":{"_id":"c","name":{"fr":"Cuisine"}},)"
                                R"("subCategories":[{"_id":"t","name":{"en":"Tea","fr":"Thé","ja":"茶"}}])" +
                                    std::string(kHoursNineToSix)),
                         entity(6, 1, "")})),
        nullptr);
    const std::vector<StoreDO> stores = fetchStores();
    ASSERT_EQ(stores.size(), 2u);
    const StoreDO& cafe = stores[0].entityId == 5 ? stores[0] : stores[1];
    EXPECT_EQ(cafe.propertyId, 12);
    EXPECT_EQ(cafe.buildingId, 34);
    EXPECT_EQ(cafe.floorId, 2);
    EXPECT_EQ(cafe.syncId, "b1");
    EXPECT_EQ(cafe.imageBaseUrl, "https://img/");
    EXPECT_EQ(cafe.englishName, "Cafe");
    ASSERT_EQ(cafe.languages.size(), 2u);
    const StoreLanguageDO& french =
        cafe.languages[0].languageCode == "fr" ? cafe.languages[0] : cafe.languages[1];
    EXPECT_EQ(french.longName, "Café");
    EXPECT_EQ(french.iconImage, std::nullopt);
    EXPECT_EQ(french.categoryName, "Cuisine");
    EXPECT_EQ(cafe.subcategories.size(), 3u);
    for (const StoreSubcategoryDO& sub : cafe.subcategories) EXPECT_EQ(sub.idString, "t");
    EXPECT_EQ(cafe.openingHours, (std::vector<OpeningPeriodDO>{{1, 9, 0, 1, 18, 0}}));

    EXPECT_TRUE(fetchStores(35).empty());
}

TEST_F(BuildingStoresRead, AFailedStoreReadIsAnsweredWithAnEmptyList) {
    // An identifier the store cannot hold: answered on the calling thread before the call returns.
    std::optional<std::vector<StoreDO>> answered;
    CMSBuildingDataManager::shared()->fetchStores(12, int64_t{1} << 40,
                                                  [&](const std::vector<StoreDO>& rows) {
                                                      EXPECT_FALSE(DispatchQueue::isMainThread());
                                                      answered = rows;
                                                  });
    ASSERT_TRUE(answered.has_value());
    EXPECT_TRUE(answered->empty());

    // A store that cannot be opened: answered on the main queue, with the failure logged.
    std::filesystem::create_directories(sandbox_);
    { std::ofstream(sandbox_ / "Library") << "not a folder"; }
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(fetchStores().empty());
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                      "BuildingData: Fetch result for properties failed with "),
              1u);
}

}  // namespace
}  // namespace Velnora
