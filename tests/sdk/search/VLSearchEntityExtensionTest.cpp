/*
 * Reads a search entity's name, tags, links, hours, recents and favourites through static helpers
 * and a search face, and compares them with the one store record the fixture keeps. The entity is
 * built from ids, and the tests edit the record both before and after making it, so a reading has
 * to follow the record as it stands at the call. Recents are dated by a clock moved by hand, so
 * the clock must be advanced before an entry is added. The shared managers are reset on both sides
 * of a test, which keeps content from carrying over.
 */
#include "sdk/search/VLSearchEntityExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/search/VLSearchEntitySearchFace.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/persistence/TemporaryContentStore.h"
#include "tests/support/ClockDriver.h"

namespace Velnora {
namespace {

constexpr int64_t kProperty = 5;
constexpr int64_t kBuilding = 12;
constexpr int64_t kFloor = 121;

// Content for property 5: building 12 with store 1201. Search entities are made straight from content
// search entities, without engine map data; recents and favourites go to a store of the test's own.
class VLSearchEntityExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLSettingUtils::resetSharedForTesting();
        VLSettingUtils::setWtfAbort(true);  // an error line would end the test
        CMSManager::resetSharedForTesting();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto tower = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower->setLongName("Tower");
        // The building is given this same object, so a test that edits record_ later changes the
        // content that the entity reads. A copy here would leave the tests editing a record that
        // no lookup reaches.
        record_ = std::make_shared<CMSStoreInfo>(1201, kProperty, kBuilding, kFloor);
        record_->setLongName("Cafe");
        record_->setEnglishName("Cafe");
        tower->addStoreInfo(record_);
        property->addBuildingInfo(tower);
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        VLSettingUtils::resetSharedForTesting();
    }

    // The entity id need not exist in the content: 1201 has a record, while 9999 gives an entity
    // without one. Level 2 takes the building search entity; another level, such as 0, is passed
    // on to the base type as it is.
    static std::shared_ptr<VLSearchEntity> store(int64_t entityId, int64_t level = 2) {
        ContentSearchEntity::Ids ids{kProperty, kBuilding, kFloor, entityId};
        if (level == 2)
            return VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(ids));
        return VLSearchEntity::initWithSearchEntity(std::make_shared<ContentSearchEntity>(level, ids));
    }
    // Drops order and repeats, so tags are compared by content alone.
    static std::set<std::string> asSet(const std::vector<std::string>& list) {
        return {list.begin(), list.end()};
    }

    // Members are built in this order and destroyed in reverse, so the manual clock exists before
    // the store is made and outlives it. Both are ready before SetUp runs.
    VelnoraCpp::ManualClock clock_{VelnoraCpp::TestSupport::kManualStartUnix_ms};
    TemporaryContentStore contentStore_;
    std::shared_ptr<CMSStoreInfo> record_;
};

TEST_F(VLSearchEntityExtensionTest, WithoutContentEveryMemberFallsBackAndNothingIsRecorded) {
    const auto entity = store(9999);
    using X = VLSearchEntityExtension;
    EXPECT_EQ(X::entityName(*entity), "");
    EXPECT_EQ(X::entityIdentifier(*entity), -1);
    EXPECT_EQ(X::entityFloorId(*entity), -1);
    // The fallback is a list holding one empty string, so a non-empty keyword list is no sign that
    // content was found.
    EXPECT_EQ(X::keywords(*entity), (std::vector<std::string>{""}));
    EXPECT_TRUE(X::tags(*entity).empty());
    EXPECT_TRUE(X::socialLinks(*entity).empty());
    EXPECT_TRUE(X::subcategoryUids(*entity).empty() && X::dailyHours(*entity).empty());
    EXPECT_EQ(X::businessHours(*entity), nullptr);
    EXPECT_EQ(X::website(*entity), std::nullopt);
    EXPECT_EQ(VLSearchEntitySearchFace(entity).iconUrl(), "");

    X::addToFavorites(*entity);
    X::toggleFavorite(*entity);
    X::addToRecents(*entity, true);
    EXPECT_FALSE(X::isFavorite(*entity));
    EXPECT_FALSE(X::inRecents(*entity, false));
    EXPECT_EQ(X::mostRecent(*entity, false), std::nullopt);
    // Asks for the whole property's recents, so an entry filed under some other entity id would
    // show here too.
    EXPECT_TRUE(CMSManager::fetchRecents(kProperty).empty());
}

TEST_F(VLSearchEntityExtensionTest, TagsKeepNonBlankWordsLowerCasedOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> keywords;
        std::vector<std::string> subCategories;
        std::string category;
        std::set<std::string> tags;
    };
    const Case cases[] = {
        {"the category equal to a keyword is not added again",
         {"Food", " food "},
         {},
         "Food",
         {"food", " food "}},
        {"a blank category adds nothing", {"Food"}, {" \n"}, " \t", {"food"}},
        {"a category unlike every word is added", {}, {"Snacks"}, "Drinks", {"snacks", "drinks"}},
        {"the category is compared trimmed, added as it stands", {"Tea"}, {}, " Tea ", {"tea"}},
        {"full lower-casing", {"STRASSE", "İ"}, {}, "", {"strasse", "i̇"}},
    };
    const auto entity = store(1201);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three fields are set anew in every case, because the record and the entity outlive
        // the loop pass and would otherwise bring over words from the case before.
        record_->setKeywords(c.keywords);
        record_->setSubCategoryNames(c.subCategories);
        record_->setCategoryName(c.category);
        EXPECT_EQ(asSet(VLSearchEntityExtension::tags(*entity)), c.tags);
    }
}

TEST_F(VLSearchEntityExtensionTest, TheCategoryLogoAndLinksComeFromTheRecord) {
    record_->setCategory(CMSCategoryInfo("cat-1", {{"en", "Food"}}));
    // The subcategories carry uids without names, and the names are set as a list of their own.
    // Two uids and one name come back below, so the two lists can't be paired by index.
    record_->setSubCategories(std::vector<CMSCategoryInfo>{{"sub-1", {}}, {"sub-2", {}}});
    record_->setSubCategoryNames({"Coffee"});
    record_->setCategoryName("Food");
    record_->setImageBaseUrl("https://img.example/");
    record_->setIconImage("logo-1");
    // A medium with an empty link is left out: two go in, and the map read below holds Facebook
    // alone.
    record_->setSocialMedia(CMSEntityInfo::SocialMedia{{"twitter", ""}, {"facebook", "fb/cafe"}});
    const VLSearchEntitySearchFace face(store(1201));
    EXPECT_EQ(face.categoryUid(), "cat-1");
    EXPECT_EQ(face.categoryName(), "Food");
    EXPECT_EQ(face.subcategoryUids(), (std::vector<std::string>{"sub-1", "sub-2"}));
    EXPECT_EQ(face.categoryTags(), (std::vector<std::string>{"Coffee"}));
    EXPECT_EQ(face.iconUrl(), "https://img.example/logo-1");
    EXPECT_EQ(VLSearchEntityExtension::socialLinks(*face.entity()),
              (std::map<SocialMedium, std::string>{{SocialMedium::Facebook, "fb/cafe"}}));
    EXPECT_EQ(VLSearchEntityExtension::description(*face.entity()),
              "Cafe = (p:5, b:12, f:121, e:1201 | no location)");
}

TEST_F(VLSearchEntityExtensionTest, AnEntityOfNoLevelHasAnInvalidTimeHint) {
    // Entity 1201 has a record, so it is the level 0 that makes the hint invalid. The result is
    // still an object and not null; callers have to look at isValid before using the day or hour,
    // which are -1 here.
    const auto hint = VLSearchEntityExtension::timeHint(*store(1201, 0));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isValid || hint->isOpen);
    EXPECT_EQ(hint->dayOfBusiness, -1);
    EXPECT_EQ(hint->openingHour, -1);
}

TEST_F(VLSearchEntityExtensionTest, MostRecentIsTheLatestDateOfTheEntitysEntries) {
    const auto entity = store(1201);
    const double start = VelnoraCpp::TestSupport::kManualStartUnix_ms;
    // The latest entry is the one that is not a search, so the two readings differ: with false the
    // answer is start + 3000, with true it is start + 2000.
    const struct {
        double at;
        bool isSearch;
    } entries[] = {{start + 1000, true}, {start + 2000, true}, {start + 3000, false}};
    for (const auto& entry : entries) {
        // The clock moves first because the entry takes its date from it. All three entries are
        // for the same record and stay separate, hence the size of 3 below.
        VelnoraCpp::TestSupport::advanceTo(clock_, entry.at);
        CMSManager::addToRecents(*record_, false, entry.isSearch);
    }
    ASSERT_EQ(CMSManager::fetchRecents(kProperty).size(), 3u);
    EXPECT_EQ(VLSearchEntityExtension::mostRecent(*entity, false), start + 3000);
    EXPECT_EQ(VLSearchEntityExtension::mostRecent(*entity, true), start + 2000);
    // Entity 1202 has no entries, and the three of its neighbour in the same property must not
    // count for it.
    EXPECT_EQ(VLSearchEntityExtension::mostRecent(*store(1202), false), std::nullopt);

    // The entity's own recording goes by its English name, and counts too.
    VelnoraCpp::TestSupport::advanceTo(clock_, start + 4000);
    VLSearchEntityExtension::addToRecents(*entity, true);
    EXPECT_EQ(VLSearchEntityExtension::mostRecent(*entity, true), start + 4000);
    EXPECT_TRUE(VLSearchEntityExtension::inRecents(*entity, true));

    // The first toggle relies on the test starting without favourites; the second has to undo it.
    VLSearchEntityExtension::toggleFavorite(*entity);
    EXPECT_TRUE(VLSearchEntityExtension::isFavorite(*entity));
    VLSearchEntityExtension::toggleFavorite(*entity);
    EXPECT_FALSE(VLSearchEntityExtension::isFavorite(*entity));
}

}  // namespace
}  // namespace Velnora
