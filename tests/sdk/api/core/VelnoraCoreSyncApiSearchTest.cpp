/*
 * Checks what the orchestrator's search calls return for a small venue whose named entities are
 * Annex and one bakery at property level, and Zoo and a second bakery in a building. Tests load
 * the venue through install(), call the shared orchestrator, and compare the answers as short
 * texts built by the helpers. Listings are read directly, while searchPOIs answers through a
 * callback that the fixture turns into a blocking call. Since entities with equal names have no
 * promised order, a test either sorts such runs first or compares names alone. One test adds many
 * stores to the loaded building and rebuilds the expected order itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "platform/DispatchQueue.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/search/PoiFilter.h"
#include "sdk/search/PoiIntersectionFilter.h"
#include "sdk/search/VLSearchEntitiesExtension.h"
#include "tests/sdk/api/core/SearchContentVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Gate;

// Kept apart from the ids that precede it in the log, so that a test can also look for the warning
// whatever ids it names.
constexpr char kFallBackWarning[] = "not found in building. Checking property-level instead";

class VelnoraCoreSyncApiSearchTest : public VelnoraCpp::TestSupport::SearchContentVenue {
  protected:
    static VelnoraCoreSyncApi& api() { return *VelnoraCoreSyncApi::shared(); }

    // "name:id" per entity, in order.
    static std::vector<std::string> described(const VelnoraCoreSyncApi::SearchEntities& entities) {
        std::vector<std::string> texts;
        for (const auto& e : entities) texts.push_back(e->name() + ":" + std::to_string(e->searchEntityId()));
        return texts;
    }
    // "name:id,id" per group, in order.
    static std::vector<std::string> described(const VelnoraCoreSyncApi::SearchEntityGroups& groups) {
        std::vector<std::string> texts;
        for (const auto& group : groups) {
            std::string text = group->groupName() + ":";
            // The comma is left out while the text still ends in the colon, that is, before the
            // first id: "bakery:" becomes "bakery:120" and a second entity would make it
            // "bakery:120,1202".
            for (const auto& e : group->entities())
                text += (text.back() == ':' ? "" : ",") + std::to_string(e->searchEntityId());
            texts.push_back(text);
        }
        return texts;
    }
    // `texts` with the run of equal names (the part before ':') at positions [from, to) put in order, since
    // equal names come back in no fixed order.
    static std::vector<std::string> orderedTies(std::vector<std::string> texts, size_t from, size_t to) {
        // A list shorter than expected is returned as it is. The sort would otherwise run past the
        // end, and the comparison in the test then fails with the real contents shown.
        if (to <= texts.size())
            std::sort(texts.begin() + static_cast<std::ptrdiff_t>(from),
                      texts.begin() + static_cast<std::ptrdiff_t>(to));
        return texts;
    }

    // searchPOIs' answer and whether it came on the main thread.
    struct PoiAnswer {
        // Stays false when the wait ends without an answer. The other fields then hold their
        // defaults, so a test must check this one first.
        bool answered = false;
        bool onMain = false;
        std::vector<std::string> names;
    };
    // Turns the asynchronous search into a blocking call. The answer is expected on the main
    // thread, so this must run on another one, or the wait would hold up the thread the answer
    // needs.
    static PoiAnswer searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId) {
        // The callback shares ownership of the answer and the gate, so one that arrives after the
        // wait has given up still writes to live objects and not to a finished stack frame.
        auto answer = std::make_shared<PoiAnswer>();
        auto gate = std::make_shared<Gate>();
        api().searchPOIs(filter, propertyId, [answer, gate](VelnoraCoreSyncApi::ISearchables items) {
            answer->onMain = DispatchQueue::isMainThread();
            answer->names = displayNames(items);
            // Opened last, so the waiting thread reads the fields after both have been written.
            gate->open();
        });
        answer->answered = gate->wait();
        return *answer;
    }
};

TEST_F(VelnoraCoreSyncApiSearchTest, ListsJoinBothLevelsDropUnnamedEntitiesAndSortCaseSensitively) {
    // Sorting goes by character code: 'A' is 65, 'Z' is 90 and 'b' is 98, so Zoo comes before
    // bakery. The two bakeries fill positions 2 and 3, hence the range [2, 4) in the comparisons
    // below.
    install();
    // Upper case sorts before lower case; the unnamed store is dropped; each entity once per listing.
    EXPECT_EQ(orderedTies(described(api().getSearchEntities(kProperty)), 2, 4),
              (std::vector<std::string>{"Annex:130", "Zoo:1201", "bakery:120", "bakery:1202"}));
    // Groups are formed per level, so the property-level and the building-level "bakery" stay apart.
    EXPECT_EQ(orderedTies(described(api().getSearchEntitiesGrouped(kProperty)), 2, 4),
              (std::vector<std::string>{"Annex:130", "Zoo:1201", "bakery:120", "bakery:1202"}));

    // These listings are compared by name alone, so the order of the two bakeries does not matter
    // and needs no evening out.
    const std::vector<std::string> names = {"Annex", "Zoo", "bakery", "bakery"};
    std::vector<std::string> searchableNames;
    for (const auto& s : api().getSearchables(kProperty)) searchableNames.push_back(s->name());
    EXPECT_EQ(searchableNames, names);
    EXPECT_EQ(displayNames(api().getCMSSearchables(kProperty)), names);
    EXPECT_EQ(displayNames(api().getCMSearchEntitiesGrouped(kProperty)), names);
}

TEST_F(VelnoraCoreSyncApiSearchTest, ListsSortOnWholeNamesAndLeaveTiesAsASortOfTheListedEntitiesWould) {
    install();
    // Names that share their first eight bytes or end within them, bytes past ASCII, and runs of equal
    // names long enough for the sort to partition them.
    std::vector<std::string> names = {
        "Shopping Mall B", "Shopping Mall A", "Shopping",   "Shopping\u00e9",   "Shop",
        "Shopping\x7f",    "ShoppingMall",    "\u00c9cole", "Shopping Mall AB", "Shopping Mall A",
        "ShoppinG",        "Shoppin"};
    // Multiples of three give "Same name" and the rest "Same", so 8 and 16 entries, interleaved.
    // With the 12 names above that makes 36 new stores.
    for (int i = 0; i < 24; ++i) names.push_back(i % 3 ? "Same" : "Same name");
    const auto building = CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt);
    // Ids run from 2000 to 2035 in list order, clear of the venue's own, so each tie can be
    // followed by its id. The stores are added to the loaded building's information directly,
    // without a reload.
    for (size_t i = 0; i < names.size(); ++i) {
        auto store =
            std::make_shared<CMSStoreInfo>(2000 + static_cast<int64_t>(i), kProperty, kBuilding, kFloor);
        store->setLongName(names[i]);
        building->addStoreInfo(store);
    }

    // The named entities of the property's list, then of the building's, in list order, sorted by name.
    std::vector<std::pair<std::string, int64_t>> listed;
    // Unnamed entities are left out here because the orchestrator's listing drops them too.
    const auto add = [&listed](const std::vector<std::shared_ptr<VLSearchEntity>>& entities) {
        for (const auto& e : entities)
            if (!e->name().empty()) listed.emplace_back(e->name(), e->searchEntityId());
    };
    // Property first, building second. This order is part of the expectation, because the sort
    // below leaves ties in an order that depends on its input.
    add(VLSearchEntitiesExtension::searchEntities(*VLPropertySearchEntities::initWithPropertyId(kProperty)));
    add(VLSearchEntitiesExtension::searchEntities(*VLBuildingSearchEntities::initWithBuildingId(kBuilding)));
    // The 36 new stores and the venue's 4 named entities make 40. If the lists held anything else,
    // the order compared below would mean little.
    ASSERT_EQ(listed.size(), names.size() + 4);
    // Compares the name and not the id. std::sort is not stable, so ties land where the algorithm
    // puts them for this exact input; comparing whole pairs, or using a stable sort, would give
    // another order. Bytes compare as unsigned, so in UTF-8 "Shopping" followed by 0x7f comes
    // before "Shopping" followed by an accented letter, whose first byte is 0xC3.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> expected;
    for (const auto& [name, id] : listed) expected.push_back(name + ":" + std::to_string(id));
    EXPECT_EQ(described(api().getSearchEntities(kProperty)), expected);
}

TEST_F(VelnoraCoreSyncApiSearchTest, WhatIsNotLoadedAddsNothing) {
    // Only the property's own data is loaded: the building's stores are missing, nothing is fetched.
    VelnoraCpp::TestSupport::installVenueProperty(venue_);
    // Stores 1201 and 1202 belong to the building and are therefore absent, while the two
    // property-level entities are still listed.
    EXPECT_EQ(described(api().getSearchEntities(kProperty)),
              (std::vector<std::string>{"Annex:130", "bakery:120"}));

    // A property the engine has no information for gives empty lists, and an empty answer on the main
    // thread.
    install();
    constexpr int64_t kUnknown = 99;
    EXPECT_TRUE(api().getSearchEntities(kUnknown).empty());
    EXPECT_TRUE(api().getSearchEntitiesGrouped(kUnknown).empty());
    EXPECT_TRUE(api().getSearchables(kUnknown).empty());
    EXPECT_TRUE(api().getCMSSearchables(kUnknown).empty());
    EXPECT_TRUE(api().getCMSearchEntitiesGrouped(kUnknown).empty());
    auto everything = PoiFilter::Builder();
    everything->addFilter(PoiIntersectionFilter::Builder());
    const PoiAnswer answer = searchPOIs(everything, kUnknown);
    // Has to stop the test: an unanswered search leaves names empty, and the check for an empty
    // answer would then pass for the wrong reason.
    ASSERT_TRUE(answer.answered);
    EXPECT_TRUE(answer.onMain);
    EXPECT_TRUE(answer.names.empty());
}

TEST_F(VelnoraCoreSyncApiSearchTest, GetEntityLooksInTheBuildingFirstAndFallsBackWithAWarning) {
    install();
    struct Case {
        const char* what;
        int64_t buildingId;
        int64_t entityId;
        int64_t expected;  // -1: no entity
        bool warns;
    };
    // Ids of 0 and below skip the building level and so never warn. A positive id is tried as a
    // building first, so building 13, which is not loaded, counts as a miss: 120 is then found at
    // property level, with the warning.
    const Case cases[] = {
        {"building 0 goes straight to the property level", 0, 120, 120, false},
        {"a negative building id too", -3, 130, 130, false},
        {"building 0 never sees a building's store", 0, 1201, -1, false},
        {"the building's own store", kBuilding, 1202, 1202, false},
        {"a property-level entity after the building misses it", kBuilding, 130, 130, true},
        {"an entity neither level has", kBuilding, 999, -1, true},
        {"a building that is not loaded", 13, 120, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        const auto entity = api().getEntity(kProperty, c.buildingId, c.entityId);
        // Ends the capture before the first expectation, so that a failure message is printed and
        // not swallowed by the captured output.
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(entity ? entity->searchEntityId() : -1, c.expected);
        // The property id is written out, so this relies on kProperty being 5. For the last case
        // the text is "getEntity request propertyId: 5, buildingId: 13, entityId: 120 not found in
        // building. Checking property-level instead".
        const std::string warning =
            "getEntity request propertyId: 5, buildingId: " + std::to_string(c.buildingId) +
            ", entityId: " + std::to_string(c.entityId) + " " + kFallBackWarning;
        EXPECT_EQ(out.find(warning) != std::string::npos, c.warns) << out;
        // The check above would also pass if a warning with other ids had been logged, so the
        // quiet cases look for the fixed part alone.
        if (!c.warns) {
            EXPECT_EQ(out.find(kFallBackWarning), std::string::npos) << out;
        }
    }
}

TEST_F(VelnoraCoreSyncApiSearchTest, TextSearchKeepsCloseNamesBestFirst) {
    install();
    // An exact name finds both bakeries, one from each level.
    EXPECT_EQ(displayNames(api().findEntityByName("bakery", kProperty)),
              (std::vector<std::string>{"bakery", "bakery"}));
    // One missing letter is still close enough, and gives the same two results.
    EXPECT_EQ(displayNames(api().findEntityByName("bakry", kProperty)),
              (std::vector<std::string>{"bakery", "bakery"}));
    // A name unlike the venue's finds nothing, so the search does not simply rank the whole list
    // and return it.
    EXPECT_TRUE(api().findEntityByName("xylophone", kProperty).empty());
    // The given items alone are searched, null ones dropped.
    auto items = api().getCMSearchEntitiesGrouped(kProperty);
    // Put at the front, where the null would be the first item the filter touches.
    items.insert(items.begin(), nullptr);
    EXPECT_EQ(displayNames(api().filterAndSortSearchables(items, "Annex")),
              (std::vector<std::string>{"Annex"}));
}

TEST_F(VelnoraCoreSyncApiSearchTest, SearchPOIsKeepsTheGroupsTheFilterIncludesAndAnswersOnTheMainThread) {
    install();
    auto annexOnly = PoiFilter::Builder();
    annexOnly->addFilter(PoiIntersectionFilter::Builder()->addBuilding(13).build());
    // Left without terms on purpose: a filter that names nothing includes nothing, rather than
    // letting the whole list through.
    auto none = PoiFilter::Builder();
    struct Case {
        const char* what;
        std::shared_ptr<PoiFilter> filter;
        std::vector<std::string> names;
    };
    // Of the four named entities the building term keeps only Annex. A null filter is still
    // answered, with an empty list, so a host waiting for the callback is not left hanging.
    const Case cases[] = {
        {"a building term", annexOnly, {"Annex"}},
        {"a filter without terms", none, {}},
        {"no filter", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PoiAnswer answer = searchPOIs(c.filter, kProperty);
        ASSERT_TRUE(answer.answered);
        EXPECT_TRUE(answer.onMain);
        EXPECT_EQ(answer.names, c.names);
    }
}

}  // namespace
}  // namespace Velnora
