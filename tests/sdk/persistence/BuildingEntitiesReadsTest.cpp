// The reads of a building's stored entities in a real content store file: the store search that gives
// search results by English name, entity identifiers and category name, and a store's logo in the
// device's language.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/sdk/persistence/StoredBuildingReply.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::countOf;

using Results = std::optional<std::vector<CMSSearchResultInfo>>;

// A result as "<entity>/<floor>/<building> <name> <icon> <base>".
std::vector<std::string> texts(const Results& results) {
    std::vector<std::string> lines;
    // Absent results print as an empty list here, so this text alone cannot tell "no entity
    // matched" from "matched, but no rows". Callers check has_value() before they compare.
    for (const CMSSearchResultInfo& hit : results.value_or(std::vector<CMSSearchResultInfo>{})) {
        lines.push_back(std::to_string(hit.entityId) + "/" + std::to_string(hit.floorId) + "/" +
                        std::to_string(hit.buildingId) + " " + hit.longName + " " +
                        hit.iconImage.value_or("-") + " " + hit.iconBaseUrl);
    }
    return lines;
}

// Starts each test with building 34 of property 12 already saved through the shared manager, so
// the tests only read. Each test sets the device language it needs, and the teardown clears it.
class BuildingEntitiesReadsTest : public ContentStoreFixture {
  protected:
    void SetUp() override {
        ContentStoreFixture::SetUp();
        // The completion writes into this local by reference, so it has to run before SetUp
        // returns. A completion that has not run by then fails the assertion below just as a
        // refused save does.
        bool saved = false;
        CMSBuildingDataManager::shared()->saveStore(12, 34, decode<EntitiesResponse>(kStoredBuildingReply),
                                                    [&saved](bool ok) { saved = ok; });
        ASSERT_TRUE(saved);
    }
    void TearDown() override {
        // The identifier is set through a static call and would outlive the test, so it is cleared
        // for the tests that follow.
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        ContentStoreFixture::TearDown();
    }
};

// Tells apart two kinds of empty answer: nullopt when no stored entity matched the name and
// identifiers, and an empty list when one matched but its rows were dropped by category or
// language.
TEST_F(BuildingEntitiesReadsTest, SearchResultsFollowTheNameTheIdentifiersAndTheCategory) {
    struct Case {
        const char* what;
        const char* locale;
        std::vector<int64_t> entityIds;
        std::optional<std::string> englishName;
        std::optional<std::string> categoryName;
        std::optional<std::vector<std::string>> expected;  // absent: no stored entity matched
    };
    // Entity 5 with "Shops" shows the difference: the entity is found, so the answer is present,
    // but its category does not fit and the list is empty. The name "cafe" matches no entity at
    // all, so that answer is absent.
    const std::vector<Case> cases = {
        {"a name: the rows in the device language and in English",
         "fr_FR",
         {},
         "Cafe",
         std::nullopt,
         std::vector<std::string>{"5/2/34 Cafe E https://img/", "5/2/34 Café F https://img/"}},
        {"English on the device gives one row",
         "en_US",
         {},
         "Cafe",
         std::nullopt,
         std::vector<std::string>{"5/2/34 Cafe E https://img/"}},
        {"a name is matched exactly", "fr_FR", {}, "cafe", std::nullopt, std::nullopt},
        {"an unknown name", "fr_FR", {}, "Nobody", std::nullopt, std::nullopt},
        {"an identifier and its category keep the rows of that category",
         "fr_FR",
         {6},
         std::nullopt,
         "Shops",
         std::vector<std::string>{"6/2/34 Books E6 https://img/"}},
        {"a row without an icon gives an empty one",
         "fr_FR",
         {6},
         "Books",
         std::nullopt,
         std::vector<std::string>{"6/2/34 Books E6 https://img/", "6/2/34 Livres  https://img/"}},
        {"another category gives an empty list",
         "fr_FR",
         {5},
         std::nullopt,
         "Shops",
         std::vector<std::string>{}},
        {"an empty category does not filter",
         "fr_FR",
         {5},
         std::nullopt,
         "",
         std::vector<std::string>{"5/2/34 Cafe E https://img/", "5/2/34 Café F https://img/"}},
        {"no row in the device language or English",
         "fr_FR",
         {7},
         std::nullopt,
         std::nullopt,
         std::vector<std::string>{}},
        {"a name and identifiers must both hold", "fr_FR", {6}, "Cafe", std::nullopt, std::nullopt},
        {"an identifier the store cannot hold",
         "fr_FR",
         {int64_t{1} << 40},
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the read because the language picks the rows: "Cafe" gives an English and a
        // French row under fr_FR, but a single row under en_US.
        PlatformLocale::setCurrentIdentifier(c.locale);
        const Results results = CMSPropertyDataManager::shared()->fetchBuildingEntities(
            12, 34, c.entityIds, c.englishName, c.categoryName);
        // Presence is asserted first, since the text comparison below would accept nullopt where
        // an empty list is expected.
        ASSERT_EQ(results.has_value(), c.expected.has_value());
        if (c.expected) {
            // The comparison includes order: the English row comes before the one in the device
            // language.
            EXPECT_EQ(texts(results), *c.expected);
        }
    }
    // "Cafe" is stored for building 34 only, so the same name under building 35 must find nothing.
    EXPECT_FALSE(CMSPropertyDataManager::shared()->fetchBuildingEntities(12, 35, {}, "Cafe").has_value());
}

// Entities 5 and 6 each have two rows under fr_FR, so reading both would give four results.
// Exactly two results with one shared identifier show that a single entity was read.
TEST_F(BuildingEntitiesReadsTest, WithoutANameOrCategoryOneEntityIsRead) {
    PlatformLocale::setCurrentIdentifier("fr_FR");
    ::testing::internal::CaptureStdout();
    const Results results = CMSPropertyDataManager::shared()->fetchBuildingEntities(12, 34, {5, 6});
    // Called for its log lines alone, as the counterpart of the successful read above.
    CMSPropertyDataManager::shared()->fetchBuildingEntities(12, 34, {}, "Nobody");
    // Ends the capture before the first assertion, because an ASSERT that fails leaves the test at
    // once and would leave stdout captured.
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 2u);
    // Which of the two identifiers was read is left open; the rows only have to agree.
    EXPECT_EQ(results->at(0).entityId, results->at(1).entityId);
    // The count is of entities, not of returned rows: one entity found here gives two results.
    // Name and category are both absent, which leaves two blanks before the full stop.
    EXPECT_EQ(countOf(log, "PropertyInfo: Fetch result for 12 34  . Found 1 "), 1u);
    EXPECT_EQ(countOf(log, "PropertyInfo: Fetch result for 12 34  . Success"), 1u);
    // The description ends in a blank where the category name is absent.
    EXPECT_EQ(countOf(log, "PropertyInfo: Fetch result for 12 34 Nobody . Found 0 "), 1u);
    EXPECT_EQ(countOf(log, "PropertyInfo: Fetch result for 12 34 Nobody . None"), 1u);
}

// The image base and the icon are answered separately. The base is there whenever the store is
// stored, even if no icon can be given; both are absent only when the store is not found.
TEST_F(BuildingEntitiesReadsTest, AStoreLogoIsItsImageBaseAndTheIconInTheDeviceLanguageElseEnglish) {
    using Logo = std::pair<std::optional<std::string>, std::optional<std::string>>;
    struct Case {
        const char* what;
        const char* locale;
        int64_t entityId;
        Logo expected;
    };
    // The fallback to English works on the icon, not on the row: entity 6 has a French row without
    // an icon, so "E6" is taken from English. Entity 7 has only a German icon, which a French
    // device does not get.
    const Case cases[] = {
        {"the device language's icon", "fr_FR", 5, {"https://img/", "F"}},
        {"English when the device language has no row", "de_DE", 5, {"https://img/", "E"}},
        {"English when the device language's row has no icon", "fr_FR", 6, {"https://img/", "E6"}},
        {"a German-only store on a German device", "de_DE", 7, {"https://img/", "D"}},
        {"a German-only store elsewhere", "fr_FR", 7, {"https://img/", std::nullopt}},
        {"no icon in any row", "fr_FR", 8, {"https://img/", std::nullopt}},
        {"a store that is not stored", "fr_FR", 99, {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformLocale::setCurrentIdentifier(c.locale);
        EXPECT_EQ(CMSBuildingDataManager::shared()->fetchStoreLogo(12, 34, c.entityId), c.expected);
    }
    // Entity 5 is stored under building 34, so asking for it under building 35 must give neither
    // part.
    EXPECT_EQ(CMSBuildingDataManager::shared()->fetchStoreLogo(12, 35, 5),
              (Logo{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace Velnora
