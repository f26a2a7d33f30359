/*
 * Feeds property lists in through the installed VLNetworkMapDataStore and reads the outcome back
 * through store(), so the tests cover the path between the two. The installed object is shared
 * state: the fixture sets it before each test and clears it afterwards.
 */
#include "sdk/store/VLCoreDataMapDataStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora::StoreTest {
namespace {

class MapDataStoreForTheNetwork : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        VLNetworkMapDataStore::install(std::make_shared<VLCoreDataMapDataStore>());
    }
    void TearDown() override {
        VLNetworkMapDataStore::install(nullptr);
        StoreFixture::TearDown();
    }
};

TEST_F(MapDataStoreForTheNetwork,
       EachListEntryBecomesThePropertysDescriptionAndALaterListReplacesTheWholeList) {
    VLNetworkMapDataStore::installed()->insertOrUpdateProperty({{5, R"({"id":5})"}, {6, R"({"id":6})"}});
    EXPECT_EQ(store().getPropertyInfoJson(5), R"({"id":5})");
    std::vector<std::string> all = store().getPropertyInfoJsonList().value_or(std::vector<std::string>{});
    // Sorted so that the check does not depend on the order in which the store returns the
    // properties.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{R"({"id":5})", R"({"id":6})"}));

    VLNetworkMapDataStore::installed()->insertOrUpdateProperty({{5, R"({"id":5,"name":"new"})"}});
    EXPECT_EQ(store().getPropertyInfoJson(5), R"({"id":5,"name":"new"})");
    EXPECT_EQ(store().getPropertyInfoJson(6), std::nullopt);
    // Nothing but the description is stored for a listed property, with no data version yet.
    EXPECT_TRUE(store().getPropertyData(5)->getDataMap().empty());
    EXPECT_EQ(store().getPropertyVersion(5).first, -1);
}

TEST_F(MapDataStoreForTheNetwork, AnEmptyListStoresNothing) {
    VLNetworkMapDataStore::installed()->insertOrUpdateProperty({});
    // An absent list would compare unequal here, so the result must be present and have no
    // entries.
    EXPECT_EQ(store().getPropertyInfoJsonList(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Velnora::StoreTest
