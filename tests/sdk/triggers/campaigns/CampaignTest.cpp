// A campaign's activity rules, its date form and its questions to the content store.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk/triggers/LocationMarketingCreativeDelegate.h"
#include "sdk/triggers/campaigns/Campaign.h"

namespace Velnora {
namespace {

// The creative screen's interface is one the host implements in full.
static_assert(std::is_abstract_v<LocationMarketingCreativeDelegate>);

// 2024-06-01T12:00:00.000Z in Unix milliseconds.
constexpr double kNow = 1717243200000.0;

Campaign campaign(std::string status, Schedule schedule, std::optional<std::vector<HomeEntity>> homes = {}) {
    return Campaign("c", {}, std::move(homes), std::nullopt, std::move(status), "", "", std::move(schedule),
                    "");
}

TEST(CampaignTest, IsActiveFollowsStatusActivationAndInclusiveBounds) {
    struct Case {
        const char* name;
        const char* status;
        const char* activation;
        std::optional<std::string> start;
        std::optional<std::string> end;
        const char* timezone;
        bool active;
    };
    // IMMEDIATE ignores the dates, so an end in 2020 does not stop the first case. SCHEDULED
    // includes both bounds, and a bound that does not parse counts as absent:
    // "2024-06-01T13:00:00Z" is an hour ahead but lacks milliseconds, so the campaign is active.
    // The zone does not shift the bounds: 11:30 in New York would be 15:30 UTC, still to come, yet
    // that case is active. Unknown and empty zones change nothing either.
    const Case cases[] = {
        {"lower-case active and immediate, expired", "active", "immediate", std::nullopt,
         "2020-01-01T00:00:00.000Z", "UTC", true},
        {"started in the past, no end", "ACTIVE", "SCHEDULED", "2024-06-01T11:00:00.000Z", std::nullopt,
         "UTC", true},
        {"starts in an hour", "ACTIVE", "SCHEDULED", "2024-06-01T13:00:00.000Z", std::nullopt, "UTC", false},
        {"starts this millisecond", "ACTIVE", "SCHEDULED", "2024-06-01T12:00:00.000Z", std::nullopt, "UTC",
         true},
        {"ends this millisecond", "ACTIVE", "SCHEDULED", std::nullopt, "2024-06-01T12:00:00.000Z", "UTC",
         true},
        {"ended", "ACTIVE", "SCHEDULED", "2024-01-01T00:00:00.000Z", "2024-06-01T11:59:59.999Z", "UTC",
         false},
        {"start without milliseconds is no bound", "ACTIVE", "SCHEDULED", "2024-06-01T13:00:00Z",
         std::nullopt, "UTC", true},
        {"start with an offset is no bound", "ACTIVE", "SCHEDULED", "2024-06-01T13:00:00.000+01:00",
         std::nullopt, "UTC", true},
        {"bounds read as UTC whatever the zone", "ACTIVE", "SCHEDULED", "2024-06-01T11:30:00.000Z",
         std::nullopt, "America/New_York", true},
        {"unknown zone", "ACTIVE", "SCHEDULED", "2024-06-01T11:30:00.000Z", "2024-06-01T12:30:00.000Z",
         "Nowhere/City", true},
        {"empty zone", "ACTIVE", "SCHEDULED", "2024-06-01T12:30:00.000Z", std::nullopt, "", false},
        {"paused", "PAUSED", "IMMEDIATE", std::nullopt, std::nullopt, "UTC", false},
        {"inactive status ignores open dates", "DRAFT", "SCHEDULED", "2020-01-01T00:00:00.000Z", std::nullopt,
         "UTC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(campaign(c.status, Schedule(c.activation, c.start, c.end, c.timezone)).isActive(kNow),
                  c.active);
    }
}

TEST(CampaignTest, DatesUseTheStrictFormInTheChosenZone) {
    EXPECT_EQ(Campaign::dateToUTCString(0, "UTC"), "1970-01-01T00:00:00.000Z");
    // The text shows Paris wall-clock time but still ends in Z, so it reads back to the same
    // instant only through a formatter for the same zone, as done for 0.0 below.
    EXPECT_EQ(Campaign::dateToUTCString(0, "Europe/Paris"), "1970-01-01T01:00:00.000Z");
    // Fractions of a millisecond are cut off, not rounded: 45.9 becomes .045.
    EXPECT_EQ(Campaign::dateToUTCString(kNow + 45.9, "UTC"), "2024-06-01T12:00:00.045Z");
    EXPECT_EQ(Campaign::dateFormatter().parse("2024-06-01T12:00:00.045Z"), kNow + 45);
    EXPECT_EQ(Campaign::dateFormatter("Europe/Paris").parse("1970-01-01T01:00:00.000Z"), 0.0);

    // In order: no milliseconds, a one-digit month, a day February lacks, hour 24, a space in
    // place of the T, empty text, and a full-width first digit.
    const char* rejected[] = {"2024-06-01T12:00:00Z",     "2024-6-01T12:00:00.000Z",
                              "2024-02-30T12:00:00.000Z", "2024-06-01T24:00:00.000Z",
                              "2024-06-01 12:00:00.000Z", "",
                              "２024-06-01T12:00:00.000Z"};
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Campaign::dateFormatter().parse(text), std::nullopt);
    }
    // The first and last instants of four-digit years are written and read back; the millisecond before
    // year 1 (year 0) and after year 9999 have no text, since the strict form cannot hold them.
    const CampaignDateFormatter utc = Campaign::dateFormatter();
    for (const char* text : {"0001-01-01T00:00:00.000Z", "9999-12-31T23:59:59.999Z"}) {
        SCOPED_TRACE(text);
        const std::optional<double> instant = utc.parse(text);
        ASSERT_TRUE(instant.has_value());
        EXPECT_EQ(utc.format(*instant), text);
    }
    EXPECT_EQ(utc.format(*utc.parse("0001-01-01T00:00:00.000Z") - 1), "");
    EXPECT_EQ(utc.format(*utc.parse("9999-12-31T23:59:59.999Z") + 1), "");
    // Reading refuses year 0 just as writing does, so both directions cover the same range.
    EXPECT_EQ(utc.parse("0000-12-31T23:59:59.999Z"), std::nullopt);

    // The start is read as UTC although the zone is Tokyo; applying the zone would put it nine
    // hours earlier. Text that is no date gives an empty end.
    const Schedule schedule("SCHEDULED", "2024-06-01T12:00:00.045Z", "not a date", "Asia/Tokyo");
    EXPECT_EQ(schedule.startDate(), kNow + 45);
    EXPECT_EQ(schedule.endDate(), std::nullopt);
    EXPECT_EQ(Schedule::currentDate(kNow + 0.7), kNow);
}

// A content store that records its questions and answers from a table.
struct RecordingStore {
    // One line per question in the order asked, so tests can check both the order and that no
    // further question followed.
    std::vector<std::string> asked;
    std::vector<std::string> recentNames;
    std::vector<std::string> categoryNames;

    // Both callbacks capture `this`, so the store must outlive the returned lookup and stay where
    // it is.
    CampaignContentLookup lookup() {
        CampaignContentLookup result;
        // Logged as "recents 1/2 First search"; the last word appears only when forSearch is true.
        result.inRecents = [this](int64_t propertyId, int64_t buildingId, const std::string& name,
                                  bool forSearch) {
            asked.push_back("recents " + std::to_string(propertyId) + "/" + std::to_string(buildingId) + " " +
                            name + (forSearch ? " search" : ""));
            return std::find(recentNames.begin(), recentNames.end(), name) != recentNames.end();
        };
        result.inCategory = [this](int64_t propertyId, int64_t buildingId, int64_t entityId,
                                   const std::string& category) {
            asked.push_back("category " + std::to_string(propertyId) + "/" + std::to_string(buildingId) +
                            "/" + std::to_string(entityId) + " " + category);
            return std::find(categoryNames.begin(), categoryNames.end(), category) != categoryNames.end();
        };
        return result;
    }
};

TEST(CampaignTest, HasHomeEntityMatchesNamesInsideTheTextThenAsksForTheCategory) {
    // Only entity 5 can lead to a category question: the first two have an empty or missing name,
    // and the last has no building.
    const std::vector<HomeEntity> homes{
        HomeEntity{"", 1, 2, std::nullopt, 3},
        HomeEntity{std::nullopt, 1, 2, std::nullopt, 4},
        HomeEntity{"Shoe Shop", 1, 2, std::nullopt, 5},
        HomeEntity{"Café", 1, std::nullopt, std::nullopt, 6},
    };
    const Campaign promoted = campaign("ACTIVE", Schedule("IMMEDIATE", {}, {}, "UTC"), homes);
    struct Case {
        const char* text;
        bool found;
        std::vector<std::string> asked;
    };
    // Each entity is tried by name and then by category before the next one. "CAFÉ" therefore asks
    // about the shoe shop first and then matches the last name, ignoring case even for É. The name
    // must lie inside the text, so "Shoe" does not match "Shoe Shop".
    const Case cases[] = {
        {"the SHOE SHOP downtown", true, {}},
        {"CAFÉ", true, {"category 1/2/5 CAFÉ"}},
        {"Shoe", false, {"category 1/2/5 Shoe"}},
        {"Footwear", true, {"category 1/2/5 Footwear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new store per case, so the log holds only that case's questions.
        RecordingStore store;
        store.categoryNames = {"Footwear"};
        EXPECT_EQ(promoted.hasHomeEntity(c.text, store.lookup()), c.found);
        EXPECT_EQ(store.asked, c.asked);
    }
    RecordingStore store;
    // An absent list and an empty one both answer false without asking the store.
    EXPECT_FALSE(campaign("ACTIVE", Schedule(), std::nullopt).hasHomeEntity("x", store.lookup()));
    EXPECT_FALSE(campaign("ACTIVE", Schedule(), std::vector<HomeEntity>{}).inRecents(true, store.lookup()));
    EXPECT_TRUE(store.asked.empty());
}

TEST(CampaignTest, InRecentsAsksForNamedEntitiesWithPropertyAndBuildingInOrder) {
    // The entries without a building or with an empty name are skipped. "First" has no entity id
    // but is asked, because recents go by name, and building -1 is passed on as it is. "Second" is
    // found, so "Third" is not asked although it is in recents too.
    const std::vector<HomeEntity> homes{
        HomeEntity{"No Building", 1, std::nullopt, std::nullopt, 1},
        HomeEntity{"", 1, 2, std::nullopt, 2},
        HomeEntity{"First", 1, 2, std::nullopt, std::nullopt},
        HomeEntity{"Second", 1, -1, 9, 4},
        HomeEntity{"Third", 1, 3, std::nullopt, 5},
    };
    RecordingStore store;
    store.recentNames = {"Second", "Third"};
    EXPECT_TRUE(campaign("ACTIVE", Schedule(), homes).inRecents(true, store.lookup()));
    EXPECT_EQ(store.asked,
              (std::vector<std::string>{"recents 1/2 First search", "recents 1/-1 Second search"}));
}

TEST(CampaignTest, CopiesShareTheirCreatives) {
    auto creative = std::make_shared<Creative>();
    const Campaign original("c", {creative}, std::nullopt, std::nullopt, "ACTIVE", "", "", Schedule(), "");
    const Campaign copy = original;
    // Works on a const campaign because the list holds shared pointers to creatives that can be
    // changed; copying the campaign copies the pointers, so the new count shows in both.
    original.creatives()[0]->setDoesLike(3);
    EXPECT_EQ(copy.creatives()[0]->doesLike(), 3);
}

}  // namespace
}  // namespace Velnora
