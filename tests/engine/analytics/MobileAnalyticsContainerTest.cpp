// The mobile-analytics package's screen, search, marketing and map events: the bundle written once per
// distinct id and only when it holds something, waypoints as names and zones, and the engine's event
// kinds recorded as the package's values.
#include "engine/analytics/models/MobileAnalyticsContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp {
namespace {

MobileAnalyticsProto::MobileAnalyticsPackage take(MobileAnalyticsContainer& container) {
    const std::shared_ptr<ByteArray> bytes = container.serializeAndClear();
    const std::vector<char> raw = bytes->getCharArray();
    MobileAnalyticsProto::MobileAnalyticsPackage package;
    EXPECT_TRUE(package.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
    return package;
}

std::shared_ptr<Waypoint> twoZonePlace(const std::string& name) {
    const MercatorZone first(7, 70, 700, 1.5, 2.5);
    const MercatorZone second(7, 71, 710, 3.0, 4.0);
    return Waypoint::Builder().addLocation(&first, name).addLocation(&second, name).build();
}

TEST(MobileAnalyticsContainerTest, BundleKeepsEachIdOnceAndClonesWaypoints) {
    const std::shared_ptr<Waypoint> place = twoZonePlace("Gate 4");
    auto bundle = std::make_shared<AnalyticsBundleContent>();
    EXPECT_EQ(bundle->getPropertyIds(), nullptr);
    EXPECT_EQ(bundle->getWaypoints(), nullptr);
    for (int32_t id : {12, 5, 12}) bundle->addPropertyId(id);
    bundle->addCategory("food");
    bundle->addCategory("food");
    bundle->addCampaignId("spring");
    bundle->addWaypoint(place.get());
    bundle->addWaypoint(nullptr);
    bundle->addWaypoint(place.get());
    ASSERT_NE(bundle->getWaypoints(), nullptr);
    ASSERT_EQ(bundle->getWaypoints()->size(), 2u);
    EXPECT_NE(bundle->getWaypoints()->front(), place);
    // A copy shares the parts with its original.
    const AnalyticsBundleContent copy = *bundle;
    bundle->addCampaignId("summer");
    EXPECT_EQ(copy.getCampaignIds()->size(), 2u);

    MobileAnalyticsContainer container;
    container.addScreenChangeEvent(100.0, "Map", bundle);
    const MobileAnalyticsProto::MobileAnalyticsPackage package = take(container);
    ASSERT_EQ(package.screenchangeevents_size(), 1);
    const MobileAnalyticsProto::ScreenChangeEvent& event = package.screenchangeevents(0);
    EXPECT_EQ(event.mobileeventtype(), MobileAnalyticsProto::MOBILE_EVENT_TYPE_SCREEN_CHANGE);
    EXPECT_EQ(event.currentscreen(), "Map");
    EXPECT_DOUBLE_EQ(event.unixtime_ms(), 100.0);
    std::vector<int32_t> ids(event.bundle().propertyids().begin(), event.bundle().propertyids().end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 12}));
    ASSERT_EQ(event.bundle().categories_size(), 1);
    EXPECT_EQ(event.bundle().campaigns_size(), 2);
    ASSERT_EQ(event.bundle().waypoints_size(), 2);
    const MobileAnalyticsProto::Waypoint& written = event.bundle().waypoints(1);
    EXPECT_EQ(written.name(), "Gate 4");
    ASSERT_EQ(written.mercatorzones_size(), 2);
    EXPECT_EQ(written.mercatorzones(1).buildingid(), 71);
    EXPECT_EQ(written.mercatorzones(1).floorid(), 710);
    EXPECT_DOUBLE_EQ(written.mercatorzones(1).x(), 3.0);
    EXPECT_DOUBLE_EQ(written.mercatorzones(1).y(), 4.0);
}

TEST(MobileAnalyticsContainerTest, SearchAndMapEventsLeaveOutWhatIsMissing) {
    MobileAnalyticsContainer container;
    container.addSearchEvent(1.0, "Search", "bar-1", "cof", "Coffee", nullptr);
    container.addSearchEvent(2.0, "Search", "bar-1", "", "", std::make_shared<AnalyticsBundleContent>());
    container.addMapAnalyticsEvent(3.0, "Map", nullptr, MAP_ANALYTICS_ACTION_TYPE_20);
    container.addMapAnalyticsEvent(4.0, "Map", twoZonePlace("Desk"), MAP_ANALYTICS_ACTION_TYPE_100);
    const MobileAnalyticsProto::MobileAnalyticsPackage package = take(container);

    ASSERT_EQ(package.searchevents_size(), 2);
    const MobileAnalyticsProto::SearchEvent& search = package.searchevents(0);
    EXPECT_EQ(search.mobileeventtype(), MobileAnalyticsProto::MOBILE_EVENT_TYPE_SEARCH);
    EXPECT_EQ(search.searchtype(), "bar-1");
    EXPECT_EQ(search.searchstring(), "cof");
    EXPECT_EQ(search.selectedstring(), "Coffee");
    EXPECT_FALSE(search.has_bundle());
    // An empty bundle is left out, but empty texts are written.
    EXPECT_FALSE(package.searchevents(1).has_bundle());
    EXPECT_TRUE(package.searchevents(1).has_searchstring());

    ASSERT_EQ(package.mapanalyticsevents_size(), 2);
    const MobileAnalyticsProto::MapAnalyticsEvent& bare = package.mapanalyticsevents(0);
    EXPECT_FALSE(bare.has_waypoint());
    EXPECT_FALSE(bare.has_oldselection());
    EXPECT_EQ(bare.mobileeventtype(), MobileAnalyticsProto::MOBILE_EVENT_TYPE_MAP_ACTION);
    EXPECT_EQ(bare.actiontype(), MobileAnalyticsProto::MAP_ANALYTICS_ACTION_TYPE_20);
    EXPECT_EQ(bare.currentscreen(), "Map");
    EXPECT_EQ(package.mapanalyticsevents(1).waypoint().name(), "Desk");
    EXPECT_EQ(package.mapanalyticsevents(1).waypoint().mercatorzones_size(), 2);
}

TEST(MobileAnalyticsContainerTest, EngineKindsBecomeThePackagesValues) {
    struct Marketing {
        int32_t eventType, interactionType, kind, interaction;
    };
    const std::vector<Marketing> marketing = {
        {10, 10, 160, 10}, {20, 20, 170, 30}, {30, 30, 180, 35}, {0, 40, 150, 40},  {25, 100, 150, 100},
        {10, 0, 160, 0},   {10, 15, 160, 0},  {10, 35, 160, 0},  {-1, 110, 150, 0},
    };
    for (const Marketing& row : marketing) {
        SCOPED_TRACE(std::to_string(row.eventType) + "/" + std::to_string(row.interactionType));
        MobileAnalyticsContainer container;
        container.addMarketingAnalyticsEvent(5.0, "Offers", "campaign-9",
                                             static_cast<MarketingEventType>(row.eventType),
                                             static_cast<MarketingInteractionType>(row.interactionType));
        const MobileAnalyticsProto::MobileAnalyticsPackage package = take(container);
        ASSERT_EQ(package.marketinganalyticsevents_size(), 1);
        EXPECT_EQ(package.marketinganalyticsevents(0).mobileeventtype(), row.kind);
        EXPECT_EQ(package.marketinganalyticsevents(0).interactiontype(), row.interaction);
        EXPECT_EQ(package.marketinganalyticsevents(0).campaignid(), "campaign-9");
    }
    const std::vector<std::pair<int32_t, int32_t>> actions = {{10, 10}, {20, 20},   {40, 40}, {60, 60},
                                                              {80, 80}, {100, 100}, {30, 0},  {0, 0}};
    for (const auto& [action, written] : actions) {
        SCOPED_TRACE(action);
        EXPECT_EQ(MobileAnalyticsContainer::convertEnum(static_cast<MapAnalyticsActionType>(action)),
                  written);
    }
}

}  // namespace
}  // namespace VelnoraCpp
