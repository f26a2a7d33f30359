/*
 * Pins down the two levels of POI filtering: a PoiIntersectionFilter term demands that its
 * building, floor and category lists all accept an item, while a PoiFilter includes an item that
 * at least one of its terms accepts. Both are put together through Builder() calls and held by
 * shared pointers, so a term can still change after a filter has taken it. Read counters on the
 * items reveal how far a term got before it decided.
 */
#include "sdk/search/PoiFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/ContentSearchEntity.h"
#include "tests/sdk/search/FakeSearchable.h"

namespace Velnora {
namespace {

using TestSearch::FakeSearchable;

FakeSearchable item(int64_t building, int64_t floor, std::string categoryUid,
                    std::vector<std::string> subcategories = {}) {
    FakeSearchable made;
    made.building = building;
    made.floor = floor;
    made.categoryUidText = std::move(categoryUid);
    made.subcategories = std::move(subcategories);
    return made;
}

// A group in `building` (its own floor -1) of entities on `floors`.
FakeSearchable group(int64_t building, const std::vector<int64_t>& floors) {
    // The group's own floor is -1, so a match on a floor has to come from its members. For floor 3
    // the member gets property 5, the group's building, floor 3 and entity 1203.
    FakeSearchable made = item(building, -1, "c");
    for (int64_t floor : floors) {
        made.members.push_back(VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(
            ContentSearchEntity::Ids{5, building, floor, 1200 + floor})));
    }
    return made;
}

TEST(PoiIntersectionFilterTest, AllThreeConditionsMustHoldAndEmptyListsSetNone) {
    struct Case {
        const char* what;
        std::vector<int64_t> buildings;
        std::vector<int64_t> floors;
        std::vector<std::string> categories;
        FakeSearchable searchable;
        bool matches;
        int categoryReads;
        int subcategoryReads;
    };
    // The read counts fix the order of the checks: building and floor come before the category
    // uid, and the sub-category uids come last. Uid "B" with sub-categories "X" and "A" against
    // the list {"A"} reads both once. Where the uid itself matches, as "c" does, the
    // sub-categories are not read, and a failed building or floor leaves both counts at 0.
    const Case cases[] = {
        {"three empty lists match anything", {}, {}, {}, item(9, 9, "z"), true, 0, 0},
        {"one of the buildings and the category", {1, 2}, {}, {"c"}, item(2, 4, "c"), true, 1, 0},
        {"another building fails before the category is read",
         {1, 2},
         {},
         {"c"},
         item(3, 4, "c"),
         false,
         0,
         0},
        {"an item's floor -1 fails a floor list without -1", {}, {4}, {}, item(2, -1, "c"), false, 0, 0},
        {"unless the list holds -1", {}, {4, -1}, {}, item(2, -1, "c"), true, 0, 0},
        {"a group is on the floors of its members", {}, {4}, {}, group(2, {3, 4}), true, 0, 0},
        {"and on no other", {}, {5}, {}, group(2, {3, 4}), false, 0, 0},
        {"a sub-category uid matches the category list",
         {},
         {},
         {"A"},
         item(2, 4, "B", {"X", "A"}),
         true,
         1,
         1},
        {"neither the category uid nor a sub-category", {}, {}, {"A"}, item(2, 4, "B", {"X"}), false, 1, 1},
        {"category uids compare exactly", {}, {}, {"a"}, item(2, 4, "A", {"A "}), false, 1, 1},
        {"building, floor and category all hold", {2}, {4}, {"c"}, item(2, 4, "c"), true, 1, 0},
        {"the floor fails though building and category hold", {2}, {5}, {"c"}, item(2, 4, "c"), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PoiIntersectionFilter term(c.buildings, c.floors, c.categories);
        EXPECT_EQ(term.matchFound(c.searchable), c.matches);
        EXPECT_EQ(c.searchable.categoryUidReads, c.categoryReads);
        EXPECT_EQ(c.searchable.subcategoryReads, c.subcategoryReads);
    }
}

TEST(PoiIntersectionFilterTest, BuilderCallsAppendToTheSameTerm) {
    const auto term = PoiIntersectionFilter::Builder();
    EXPECT_TRUE(term->buildingIds().empty() && term->floorIds().empty() && term->categoryIds().empty());
    // Builder() already hands out the term itself, so build() returns the same pointer. The
    // repeated building 1 stays in the list twice.
    const auto built = term->addBuilding(1).addBuilding(1).addFloor(7).addCategory("c").build();
    EXPECT_EQ(built, term);
    EXPECT_EQ(term->buildingIds(), (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(term->floorIds(), (std::vector<int64_t>{7}));
    EXPECT_EQ(term->categoryIds(), (std::vector<std::string>{"c"}));
    // With the floor list emptied, floor 7 is no longer demanded, and an item on floor 3 matches
    // by building 1 and category "c".
    term->setFloorIds({});
    EXPECT_TRUE(term->matchFound(item(1, 3, "c")));

    // A term not held by a shared pointer has no shared form to hand out.
    PoiIntersectionFilter onStack({}, {}, {});
    EXPECT_EQ(onStack.addBuilding(4).build(), nullptr);
}

TEST(PoiFilterTest, IncludesWhatAnyTermMatches) {
    const auto buildingOne = PoiIntersectionFilter::Builder()->addBuilding(1).build();
    const auto floorSeven = PoiIntersectionFilter::Builder()->addFloor(7).build();
    const auto filter = PoiFilter::Builder()->addFilter(buildingOne).addFilter(floorSeven).build();
    struct Case {
        FakeSearchable searchable;
        bool included;
    };
    // One term has no floor list and the other no building list. Building 1 on floor 7 satisfies
    // both terms, (1, 2) and (3, 7) satisfy one each, and (3, 2) satisfies neither.
    const Case cases[] = {
        {item(1, 2, ""), true}, {item(1, 7, ""), true}, {item(3, 7, ""), true}, {item(3, 2, ""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "building " << c.searchable.building << ", floor " << c.searchable.floor);
        EXPECT_EQ(filter->includePoi(c.searchable), c.included);
    }
    EXPECT_EQ(filter->filters(), (PoiFilter::Filters{buildingOne, floorSeven}));
}

TEST(PoiFilterTest, WithoutTermsNothingIsIncludedAndAnEmptyTermIncludesAll) {
    const auto none = PoiFilter::Builder()->build();
    EXPECT_FALSE(none->includePoi(item(1, 1, "c")));
    EXPECT_FALSE(PoiFilter::Builder()->addFilter(nullptr).build()->includePoi(item(1, 1, "c")));

    // Emptiness means opposite things at the two levels. A filter without terms has none that
    // could accept an item, while a term without lists has no condition that could refuse one,
    // even for an item whose ids are -1.
    const auto all = PoiFilter::Builder()->addFilter(PoiIntersectionFilter::Builder()).build();
    EXPECT_TRUE(all->includePoi(item(1, 1, "c")));
    EXPECT_TRUE(all->includePoi(item(-1, -1, "")));
}

TEST(PoiFilterTest, ATermSharedByTwoFiltersChangesInBoth) {
    const auto term = PoiIntersectionFilter::Builder();
    const auto first = PoiFilter::Builder()->addFilter(term).build();
    const auto second = PoiFilter::Builder()->addFilter(term).addFilter(term).build();
    // The term is still empty when both filters are built, and an empty term accepts everything.
    // That building 6 is refused afterwards shows that the filters share the term and hold no copy
    // of it.
    term->addBuilding(5);
    EXPECT_FALSE(first->includePoi(item(6, 1, "")));
    EXPECT_FALSE(second->includePoi(item(6, 1, "")));
    EXPECT_TRUE(second->includePoi(item(5, 1, "")));
    // Adding the same term twice stores it twice; duplicates are not merged.
    EXPECT_EQ(second->filters().size(), 2u);
}

}  // namespace
}  // namespace Velnora
