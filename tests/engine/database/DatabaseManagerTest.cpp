/*
 * Runs the database manager against a fake host that serves stored texts and item bytes and logs
 * what it was asked. A read goes from the manager to the host callback, is parsed, and comes back
 * as an object or as null when the stored material cannot be used. Property and building reads
 * also depend on the global map-data manager, which supplies the venue's description and any
 * building data already held. For that reason the fixtures reset shared state, and the tests
 * install a description before they expect data. The last test looks at the registry that hands
 * out the managers.
 */
#include "engine/database/DatabaseManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/database/IDatabaseManager.h"
#include "engine/database/INetworkManager.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FakeMapHost;
using TestSupport::StandardVenue;
using TestSupport::VenueBuilder;

// Property codes of the entities and the transitions items.
constexpr int32_t kEntitiesCode = 200;
constexpr int32_t kTransitionsCode = 1100;

// A description text of property `propertyId` named `name`.
std::string descriptionOf(int propertyId, const std::string& name) {
    // Only the id and the name matter to the callers, so the builder's other settings stay at
    // their defaults.
    VenueBuilder venue(propertyId);
    venue.name(name);
    return venue.descriptionJson();
}

// Bytes that no message parses: a length-delimited field cut short.
std::shared_ptr<ByteArray> corruptBytes() {
    // 0x0a opens field 1 as length-delimited and 0x05 promises five bytes, but only one follows,
    // so a protobuf parser runs out of input.
    const char bytes[] = {0x0a, 0x05, 0x01};
    return std::make_shared<ByteArray>(bytes, sizeof(bytes));
}

// Connects a manager to the fake host for each test. The manager is given the host's address, so
// the host is declared first and therefore destroyed last.
class DatabaseManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        // Called before and after a test, so that developer-tool state is not carried from one
        // test into the next.
        TestSupport::resetDeveloperTools();
        database_.setDatabaseCallback(&host_);
    }
    void TearDown() override {
        MapDataFixture::TearDown();
        TestSupport::resetDeveloperTools();
    }

    FakeMapHost host_;
    DatabaseManager database_;
};

TEST_F(DatabaseManagerTest, WithoutCallbackEveryReadGivesNullAndAsksNobody) {
    host_.setStorePropertyList({descriptionOf(1, "One")});
    DatabaseManager unset;
    EXPECT_EQ(unset.getPropertyInfos(), nullptr);
    EXPECT_EQ(unset.getPropertyInfo(1), nullptr);
    EXPECT_EQ(unset.getPropertyData(1), nullptr);

    // This manager was connected in SetUp, and the host does have a text to offer. Null together
    // with an empty call log shows that clearing the callback stops the read before it reaches the
    // host.
    database_.setDatabaseCallback(nullptr);
    EXPECT_EQ(database_.getPropertyInfos(), nullptr);
    EXPECT_TRUE(host_.callLog().empty());
}

TEST_F(DatabaseManagerTest, PropertyInfosKeepTheTextsThatRead) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        bool expectNull;
        // Expected property ids with the name each must carry.
        std::vector<std::pair<int32_t, std::string>> expected;
    };
    // Ends right after a key's colon, so the JSON is incomplete even though a property id was
    // already readable.
    const std::string malformed = R"({"propertyId": 3, "positioningMode": )";
    // An empty list and a list without a usable text give different results: the first is null,
    // the second a map of size 0. Unreadable texts are skipped wherever they stand, and for a
    // repeated id the last text wins, so "Old" then "New" leaves "New".
    const Case cases[] = {
        {"empty store", {}, true, {}},
        {"two descriptions",
         {descriptionOf(1, "One"), descriptionOf(2, "Two")},
         false,
         {{1, "One"}, {2, "Two"}}},
        {"one malformed among two", {descriptionOf(1, "One"), malformed}, false, {{1, "One"}}},
        {"malformed first", {"not json", descriptionOf(2, "Two")}, false, {{2, "Two"}}},
        {"every text malformed", {malformed, "", "[]"}, false, {}},
        {"a later text replaces an earlier one",
         {descriptionOf(1, "Old"), descriptionOf(1, "New")},
         false,
         {{1, "New"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.setStorePropertyList(c.texts);
        // The log accumulates across cases; without clearing it, the check for exactly one list
        // read would fail from the second case on.
        host_.clearLog();
        const auto infos = database_.getPropertyInfos();
        EXPECT_EQ(host_.callLog(), std::vector<std::string>{"readList()"});
        if (c.expectNull) {
            EXPECT_EQ(infos, nullptr);
            continue;
        }
        ASSERT_NE(infos, nullptr);
        // The size check catches surplus entries, which the lookups by expected id below could not
        // notice.
        EXPECT_EQ(infos->size(), c.expected.size());
        for (const auto& [id, name] : c.expected) {
            const auto info = infos->get(id);
            ASSERT_NE(info, nullptr) << id;
            EXPECT_EQ(info->getPropertyId(), id);
            EXPECT_EQ(info->getName(), name);
        }
    }
}

TEST_F(DatabaseManagerTest, PropertyInfoReadsOneStoredText) {
    host_.setStorePropertyList({descriptionOf(1, "One"), descriptionOf(2, "Two")});
    const auto two = database_.getPropertyInfo(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getPropertyId(), 2);
    EXPECT_EQ(two->getName(), "Two");
    // The host has no text for property 7 and returns an empty one.
    EXPECT_EQ(database_.getPropertyInfo(7), nullptr);
    // Both lookups reach the host, one call each, including the one that finds nothing.
    EXPECT_EQ(host_.callLog(), (std::vector<std::string>{"readInfo(2)", "readInfo(7)"}));
}

// Adds the standard venue, whose generated items and description serve as the stored data. The
// description is not installed automatically, because one case needs it to be absent.
class DatabaseManagerPropertyDataTest : public DatabaseManagerTest {
  protected:
    void SetUp() override {
        DatabaseManagerTest::SetUp();
        venue_ = TestSupport::standardVenue();
    }

    // Puts the venue's description into the map-data manager, where the property data looks it up.
    void installDescription() { ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr); }

    std::unique_ptr<VenueBuilder> venue_;
};

TEST_F(DatabaseManagerPropertyDataTest, ValidStoredItemsGiveTheData) {
    installDescription();
    // The 8 is the stored version and must come back unchanged from the data's version getter.
    host_.setStorePropertyData(StandardVenue::kPropertyId, venue_->propertyItems(), 8);
    const auto data = database_.getPropertyData(StandardVenue::kPropertyId);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(data->getVersion(), 8);
    EXPECT_TRUE(data->validateData());
    ASSERT_NE(data->getPropertyInfo(), nullptr);
    // The single property read is the whole log: the description attached to the data was taken
    // from the map-data manager, not fetched from the host.
    EXPECT_EQ(host_.callLog(), std::vector<std::string>{"readProperty(1)"});
}

TEST_F(DatabaseManagerPropertyDataTest, InvalidStoredItemsGiveNull) {
    struct Case {
        const char* name;
        bool describe;
        bool store;
        // Changes the items before they are stored; null leaves them as generated. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*damage)(HashMap<int32_t, ByteArray>&);
    };
    const Case cases[] = {
        {"nothing stored", true, false, nullptr},
        {"an item missing", true, true,
         [](HashMap<int32_t, ByteArray>& items) { items.remove(kTransitionsCode); }},
        {"an item that does not parse", true, true,
         [](HashMap<int32_t, ByteArray>& items) { items.set(kEntitiesCode, corruptBytes()); }},
        {"an item without bytes", true, true,
         [](HashMap<int32_t, ByteArray>& items) { items.set(kTransitionsCode, nullptr); }},
        {"no description of the property", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The description lives in global state. Without this reset, the one installed by an
        // earlier case would still be there for the last case, which needs a property without a
        // description.
        TestSupport::resetMapData();
        TestSupport::resetDeveloperTools();
        host_.clearStore();
        if (c.describe) installDescription();
        if (c.store) {
            // The damage is done before the items are handed to the host, so the manager meets
            // them already missing, unparsable or null.
            HashMap<int32_t, ByteArray> items = venue_->propertyItems();
            if (c.damage != nullptr) c.damage(items);
            host_.setStorePropertyData(StandardVenue::kPropertyId, items, 8);
        }
        EXPECT_EQ(database_.getPropertyData(StandardVenue::kPropertyId), nullptr);
    }
}

// Building code of the polygons item.
constexpr int32_t kBuildingPolygonsCode = 1700;

TEST_F(DatabaseManagerPropertyDataTest, StoredBuildingItemsGiveTheRequestedParts) {
    installDescription();
    host_.setStoreBuildingData(StandardVenue::kBuilding1, venue_->buildingItems(StandardVenue::kBuilding1),
                               8);
    // Asks for the UI part only. The positioning part stays null although the store holds the
    // building's full set of items, so the request decides what is built.
    const auto data = database_.getBuildingData(UI, StandardVenue::kBuilding1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getVersion(), 8);
    ASSERT_NE(data->getUi(), nullptr);
    EXPECT_TRUE(data->getUi()->validateData());
    EXPECT_EQ(data->getPositioning(), nullptr);
    EXPECT_EQ(host_.callLog(), std::vector<std::string>{"read(1, UI)"});

    // The same stored items now yield all three parts.
    const auto all = database_.getBuildingData(UI_DETECT_POS, StandardVenue::kBuilding1);
    ASSERT_NE(all, nullptr);
    EXPECT_NE(all->getUi(), nullptr);
    EXPECT_NE(all->getDetect(), nullptr);
    EXPECT_NE(all->getPositioning(), nullptr);
}

TEST_F(DatabaseManagerPropertyDataTest, ACorruptBuildingItemMakesTheReadFail) {
    installDescription();
    HashMap<int32_t, ByteArray> items = venue_->buildingItems(StandardVenue::kBuilding1);
    // One unparsable item is enough to turn the whole result into null; the caller does not
    // receive building data with a part left out. The wider request fails as well, since it
    // includes the UI part.
    items.set(kBuildingPolygonsCode, corruptBytes());
    host_.setStoreBuildingData(StandardVenue::kBuilding1, items, 8);
    EXPECT_EQ(database_.getBuildingData(UI, StandardVenue::kBuilding1), nullptr);
    EXPECT_EQ(database_.getBuildingData(UI_DETECT_POS, StandardVenue::kBuilding1), nullptr);
}

// The held building data lends its collections to a new read only when the store holds the same version:
// after a map update the new parts must not sit on the old entities.
TEST_F(DatabaseManagerPropertyDataTest, HeldCollectionsAreSharedOnlyWithTheSameVersion) {
    installDescription();
    const HashMap<int32_t, ByteArray> items = venue_->buildingItems(StandardVenue::kBuilding1);
    host_.setStoreBuildingData(StandardVenue::kBuilding1, items, 8);
    const auto held = database_.getBuildingData(UI, StandardVenue::kBuilding1);
    ASSERT_NE(held, nullptr);
    // Reading does not suffice for sharing here: the test itself places the data in the map-data
    // manager, where the next read can find it.
    MapDataManager::getInstance()->putBuildingData(StandardVenue::kBuilding1, held);

    const auto sameVersion = database_.getBuildingData(POS, StandardVenue::kBuilding1);
    ASSERT_NE(sameVersion, nullptr);
    ASSERT_NE(sameVersion->getPositioning(), nullptr);
    // Compares pointers, so it requires the very same entities object, not merely equal contents.
    EXPECT_EQ(sameVersion->getPositioning()->getBuildingEntities(), held->getUi()->getBuildingEntities());

    // The same items are stored again with only the version raised from 8 to 9. The held data
    // still has version 8, so a different entities object below can be explained only by the
    // version.
    host_.setStoreBuildingData(StandardVenue::kBuilding1, items, 9);
    const auto newer = database_.getBuildingData(POS, StandardVenue::kBuilding1);
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(newer->getPositioning(), nullptr);
    EXPECT_EQ(newer->getVersion(), 9);
    EXPECT_NE(newer->getPositioning()->getBuildingEntities(), held->getUi()->getBuildingEntities());
    // Null would also satisfy the inequality above, so this makes sure that the new read built
    // entities of its own.
    ASSERT_NE(newer->getPositioning()->getBuildingEntities(), nullptr);
}

// The facade's registry as the map-data manager reaches the two managers through it.
TEST(ManagerRegistryTest, TheRegistryHandsOutTheFacadesManagers) {
    // Only the database manager is supplied. The null network and routing managers must come back
    // as null.
    DatabaseManager database;
    TestSupport::ManagerRegistry registry(&database, nullptr, nullptr);
    IVelnoraManagers* managers = &registry;
    // The registry is reached through its facade interface and then through the two provider
    // interfaces, since users of a single manager may know only one of those.
    IDatabaseManager* databaseProvider = managers;
    EXPECT_EQ(databaseProvider->getDatabaseManager(), &database);
    EXPECT_EQ(static_cast<INetworkManager*>(managers)->getNetworkManager(), nullptr);
    EXPECT_EQ(managers->getRoutingManager(), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
