/*
 * Checks ContentSearchEntity and its property and building forms, which are built from ids, an
 * optional name and CMS store records. Each store record added contributes an entity id, a zone
 * and a label, and its long name becomes the record's name, so the last one added wins. Name and
 * category then feed searchKeywords, which also writes a debug log line. The fixture sets the
 * shared logging switches before each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/CMSStoreInfo.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {
namespace {

class SearchEntityRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLSettingUtils::resetSharedForTesting();
        VLSettingUtils::setVLog(true);
        VLSettingUtils::setWtfAbort(true);  // an error line would end the test
    }
    void TearDown() override { VLSettingUtils::resetSharedForTesting(); }

    // Places each store in property 5 and building 12, so tests vary just the id, the floor and
    // the two names.
    static std::shared_ptr<CMSStoreInfo> store(int64_t id, int64_t floor, const char* longName,
                                               const char* shortName) {
        auto record = std::make_shared<CMSStoreInfo>(id, 5, 12, floor);
        record->setLongName(longName);
        record->setShortName(shortName);
        return record;
    }
};

TEST_F(SearchEntityRecordTest, ADefaultRecordHasNoIdsAndFindsNoKeywords) {
    const ContentSearchEntity record(0, {});
    EXPECT_EQ(record.mapDataType(), 0);
    for (int64_t id : {record.propertyId(), record.buildingId(), record.floorId(), record.entityId(),
                       record.searchEntityId()})
        EXPECT_EQ(id, -1);
    EXPECT_TRUE(record.getEntityIds().empty() && record.getEntityZones().empty() &&
                record.getZoneLabels().empty());

    ::testing::internal::CaptureStdout();
    // This call has to fall between the start and the end of the capture, because the log line it
    // writes is checked below.
    EXPECT_TRUE(record.searchKeywords().empty());
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::string debug = "|" + std::string(VLPrint::raw(VLPrint::Level::debug)) + "|: ";
    // The id in the line is the default -1, and nothing stands between the two spaces because the
    // keyword list is empty.
    EXPECT_NE(log.find(debug + "Keywords for -1 are  [File: "), std::string::npos) << log;

    const auto location = record.getLocation();
    EXPECT_EQ(std::vector<double>({location->x(), location->y(), location->z()}),
              std::vector<double>({0.0, 0.0, 0.0}));
    EXPECT_EQ(VelnoraSearchEntity::getName(), "-SOON-");
    EXPECT_FALSE(VelnoraSearchEntity::hasIcon());
    EXPECT_TRUE(VelnoraSearchEntity::hasText() && VelnoraSearchEntity::isSearchable());
}

TEST_F(SearchEntityRecordTest, EachContentEntityAddsItsIdZoneAndLabel) {
    // The null between the two stores is skipped: two ids, two zones and two labels come out, in
    // the order given. No name is passed, so the last store's long name, "Bakery", is used.
    const PropertySearchEntity record(
        {5, -1, -1, 7}, std::nullopt,
        {store(1201, 121, "Cafe", "C1"), nullptr, store(1202, 122, "Bakery", "B2")});
    EXPECT_EQ(record.name(), "Bakery");
    EXPECT_EQ(record.getEntityIds(), (std::vector<int64_t>{1201, 1202}));
    const auto zones = record.getEntityZones();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[1]->entityId(), 1202);
    EXPECT_EQ(zones[1]->floorId(), 122);
    EXPECT_EQ(zones[1]->mapDataType(), 1);
    const auto labels = record.getZoneLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->longName(), "Cafe");
    EXPECT_EQ(labels[0]->shortName(), "C1");
    EXPECT_EQ(labels[1]->longName(), "Bakery");
    EXPECT_EQ(labels[1]->floorId(), 122);
    EXPECT_EQ(record.searchKeywords(), (std::vector<std::string>{"Bakery"}));

    // No entities leave the name as given (or absent).
    EXPECT_EQ(BuildingSearchEntity({5, 12, 3, 9}, std::string("Kiosk"), {}).name(), "Kiosk");
    EXPECT_EQ(BuildingSearchEntity({5, 12, 3, 9}).name(), std::nullopt);
}

TEST_F(SearchEntityRecordTest, FieldsAreWritableAndEachAddedEntityRenamesTheRecord) {
    ContentSearchEntity record(2, {5, 12, 121, 1201}, std::string("Cafe"), {store(1201, 121, "Cafe", "C")});
    record.setCategoryName("Food");
    record.setFloorId(122);
    EXPECT_EQ(record.floorId(), 122);
    EXPECT_EQ(record.searchKeywords(), (std::vector<std::string>{"Cafe", "Food"}));

    // An empty list adds nothing and must leave the name and the ids alone.
    record.addEntities({}, 2);
    EXPECT_EQ(record.name(), "Cafe");
    EXPECT_EQ(record.getEntityIds(), (std::vector<int64_t>{1201}));
    record.addEntity(store(1202, 122, "Bakery", "B"), 2);
    // Adds a bare id with no record behind it, so there are three ids but still two labels and two
    // entities.
    record.addEntityId(77);
    EXPECT_EQ(record.name(), "Bakery");
    EXPECT_EQ(record.getEntityIds(), (std::vector<int64_t>{1201, 1202, 77}));
    ASSERT_EQ(record.getZoneLabels().size(), 2u);
    EXPECT_EQ(record.getZoneLabels()[1]->shortName(), "B");
    EXPECT_EQ(record.entities().size(), 2u);

    record.setName(std::nullopt);
    // An absent name and an empty category both yield no keyword at all, rather than an empty
    // string in the list.
    record.setCategoryName("");
    EXPECT_TRUE(record.searchKeywords().empty());
}

TEST_F(SearchEntityRecordTest, AStoresEntityIsLabelledByItsStoreUntilALabelIsSet) {
    auto cafe = store(1201, 121, "Cafe", "C");
    cafe->setImageBaseUrl("https://img/");
    cafe->setIconImage("cafe.png");
    // The store supplies what the call does not state: floor 121, the name, the logo and the
    // label. The logo is the image base followed directly by the icon's file name.
    const auto entity = BuildingSearchEntity::ofStore(5, 12, 1201, cafe);
    EXPECT_EQ(std::vector<int64_t>({entity->propertyId(), entity->buildingId(), entity->floorId(),
                                    entity->entityId(), entity->mapDataType()}),
              std::vector<int64_t>({5, 12, 121, 1201, 2}));
    EXPECT_EQ(entity->name(), "Cafe");
    EXPECT_EQ(entity->logoImageUid(), "https://img/cafe.png");
    EXPECT_EQ(entity->entityGroupId(), std::nullopt);
    EXPECT_EQ(entity->entities(), (std::vector<std::shared_ptr<CMSEntityInfo>>{cafe}));
    EXPECT_EQ(entity->getEntityIds(), (std::vector<int64_t>{1201}));
    ASSERT_EQ(entity->getZoneLabels().size(), 1u);
    EXPECT_EQ(entity->getZoneLabels()[0]->shortName(), "C");
    // Without an icon the logo is "", not absent.
    EXPECT_EQ(BuildingSearchEntity::ofStore(5, 12, 1202, store(1202, 122, "Bakery", "B"))->logoImageUid(),
              "");

    // A label set keeps the others as they were; an added record renames the entity.
    entity->setName("Coffee");
    // A name that was set holds until the next record is added: addEntity below replaces "Coffee"
    // with "Bakery".
    EXPECT_EQ(entity->name(), "Coffee");
    EXPECT_EQ(entity->logoImageUid(), "https://img/cafe.png");
    entity->addEntity(store(1202, 122, "Bakery", "B"), 2);
    EXPECT_EQ(entity->name(), "Bakery");
    EXPECT_EQ(entity->getEntityIds(), (std::vector<int64_t>{1201, 1202}));
    // Made from the same store after the first entity was renamed, yet still called "Cafe":
    // setName changed that entity and not the shared CMS record. Clearing the logo then leaves the
    // name in place.
    const auto other = BuildingSearchEntity::ofStore(5, 12, 1201, cafe);
    other->setLogoImageUid(std::nullopt);
    EXPECT_EQ(other->name(), "Cafe");
    EXPECT_EQ(other->logoImageUid(), std::nullopt);

    // No store: a bare entity of the ids.
    const auto bare = BuildingSearchEntity::ofStore(5, 12, 1299, nullptr);
    EXPECT_EQ(
        std::vector<int64_t>({bare->propertyId(), bare->buildingId(), bare->floorId(), bare->entityId()}),
        std::vector<int64_t>({5, 12, -1, 1299}));
    EXPECT_EQ(bare->name(), std::nullopt);
    EXPECT_EQ(bare->logoImageUid(), std::nullopt);
    EXPECT_TRUE(bare->entities().empty());
}

TEST_F(SearchEntityRecordTest, ACopyKeepsTheLevelTheIdsAndTheFloorOnly) {
    const BuildingSearchEntity record({5, 12, 3, 1201}, std::string("Cafe"), {store(1201, 3, "Cafe", "C")});
    const auto copy = std::dynamic_pointer_cast<ContentSearchEntity>(record.copy());
    ASSERT_NE(copy, nullptr);
    // Looks at the run-time type: the copy of a building record must be a building record, not a
    // plain ContentSearchEntity.
    EXPECT_NE(dynamic_cast<const BuildingSearchEntity*>(copy.get()), nullptr);
    EXPECT_EQ(
        std::vector<int64_t>({copy->propertyId(), copy->buildingId(), copy->floorId(), copy->entityId()}),
        std::vector<int64_t>({5, 12, 3, 1201}));
    // The source has the name "Cafe" and a store record, but the copy has neither. Its own entity
    // id 1201 stays, while the list of ids gathered from stores is empty.
    EXPECT_EQ(copy->name(), std::nullopt);
    EXPECT_TRUE(copy->getEntityIds().empty() && copy->getZoneLabels().empty());
}

}  // namespace
}  // namespace Velnora
