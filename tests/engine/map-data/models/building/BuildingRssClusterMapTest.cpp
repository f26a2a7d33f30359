// The building's RSS cluster collection: one floor map per floor id, the two-key look-up of a
// transmitter's fingerprints, and the building's ids reaching the floor maps and their prior maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/map-data/models/building/InitBuildingRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

void addTransmitter(PositioningProto::FloorRssClusterMap* floor, const std::string& bssid, int32_t clusterId,
                    float mean) {
    auto* pair = floor->add_rssclustermap();
    pair->set_key(bssid);
    auto* cluster = pair->mutable_value()->add_rssclusters();
    cluster->set_key(clusterId);
    cluster->mutable_value()->set_rssmean(mean);
}

TEST(BuildingRssClusterMapTest, VenueFingerprintsAreFoundByFloorAndBssid) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<BuildingRssClusterMap> rss =
        std::make_shared<InitBuildingRssClusterMap>(venue->buildingRssClusterMap(StandardVenue::kBuilding1));
    EXPECT_EQ(rss->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(rss->getBuildingId(), StandardVenue::kBuilding1);
    ASSERT_EQ(rss->getFloorRssClusterMap().size(), 3u);

    const auto floor = rss->getFloorRssClusterMap().get(StandardVenue::kB1Floor0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getFloorId(), StandardVenue::kB1Floor0);
    EXPECT_EQ(floor->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(floor->getWifiRssPriorMap()->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(floor->getBleRssPriorMap()->getPropertyId(), StandardVenue::kPropertyId);

    const auto transmitter = rss->getRssClusterMap(StandardVenue::kB1Floor0, "02:00:00:01:00:01");
    ASSERT_NE(transmitter, nullptr);
    EXPECT_EQ(transmitter, floor->getRssClusterMap().get("02:00:00:01:00:01"));
    EXPECT_EQ(transmitter->getBssid(), "02:00:00:01:00:01");
    EXPECT_FALSE(transmitter->getRssClusters().empty());
    for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
        ASSERT_NE(statistics, nullptr);
        EXPECT_EQ(statistics->getFloorId(), StandardVenue::kB1Floor0);
        EXPECT_EQ(statistics->getBuildingId(), StandardVenue::kBuilding1);
    }

    EXPECT_EQ(rss->getRssClusterMap(StandardVenue::kB1Floor0, "02:00:00:02:00:01"), nullptr);  // building 2's
    EXPECT_EQ(rss->getRssClusterMap(StandardVenue::kB2Floor0, "02:00:00:01:00:01"),
              nullptr);  // no such floor
}

TEST(BuildingRssClusterMapTest, ARepeatedFloorKeepsTheLaterMapAndAFloorWithoutMapsReturnsNull) {
    PositioningProto::BuildingRssClusterMap message;
    message.set_propertyid(6);
    message.set_buildingid(61);
    auto* first = message.add_floorrssclustermap();
    first->set_key(611);
    addTransmitter(first->mutable_value(), "aa", 1, -50.0f);
    auto* second = message.add_floorrssclustermap();
    second->set_key(611);
    addTransmitter(second->mutable_value(), "bb", 2, -70.0f);
    message.add_floorrssclustermap()->set_key(612);  // no floor message
    const BuildingRssClusterMap rss(message);

    ASSERT_EQ(rss.getFloorRssClusterMap().size(), 2u);
    EXPECT_EQ(rss.getRssClusterMap(611, "aa"), nullptr);
    const auto kept = rss.getRssClusterMap(611, "bb");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->getRssClusters().get(2), nullptr);
    EXPECT_FLOAT_EQ(kept->getRssClusters().get(2)->getRssMean(), -70.0f);
    EXPECT_EQ(kept->getRssClusters().get(2)->getBuildingId(), 61);

    ASSERT_NE(rss.getFloorRssClusterMap().get(612), nullptr);
    EXPECT_TRUE(rss.getFloorRssClusterMap().get(612)->getRssClusterMap().empty());
    EXPECT_EQ(rss.getRssClusterMap(612, "bb"), nullptr);
    EXPECT_EQ(rss.getRssClusterMap(613, "bb"), nullptr);

    const BuildingRssClusterMap none(PositioningProto::BuildingRssClusterMap{});
    EXPECT_TRUE(none.getFloorRssClusterMap().empty());
    EXPECT_EQ(none.getRssClusterMap(0, ""), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
