// The building's access point collection: per-floor placements reaching map coordinates through the
// building offsets, look-up by BSSID, and the aggregate floor probabilities, whose out-of-range values
// must never reach Prob (which would log an error and clamp).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/map-data/models/building/InitBuildingAccessPointInfos.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

constexpr double kTolerance = 1e-4;

TEST(BuildingAccessPointInfosTest, VenueAccessPointsLieWhereTheVenuePutsThem) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<BuildingAccessPointInfos> infos = std::make_shared<InitBuildingAccessPointInfos>(
        venue->buildingAccessPointInfos(StandardVenue::kBuilding1));

    EXPECT_EQ(infos->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(infos->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(infos->getFloorId(), -1);
    EXPECT_DOUBLE_EQ(infos->getXOffset(), 20.0);
    EXPECT_DOUBLE_EQ(infos->getYOffset(), 15.0);
    // Two access points and two beacons (heard by RSS too) on each of three floors.
    EXPECT_EQ(infos->getAccessPointInfoMap().size(), 12u);

    // "02:00:00:01:01:02" stands at (40,34) on floor 1 (id 11) and is heard on the floors next to it.
    const auto info = infos->getAccessPointInfoMap().get("02:00:00:01:01:02");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getBssid(), "02:00:00:01:01:02");
    EXPECT_EQ(info->getSsid(), "VelnoraNet");
    EXPECT_EQ(info->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(info->getBuildingId(), StandardVenue::kBuilding1);
    struct Case {
        int32_t floorId;
        double probability;
    };
    for (const Case& c : {Case{StandardVenue::kB1Floor0, 0.1}, Case{StandardVenue::kB1Floor1, 0.8},
                          Case{StandardVenue::kB1Floor2, 0.1}}) {
        const auto covar = info->getFloorAccessPointCovar(c.floorId);
        ASSERT_NE(covar, nullptr) << c.floorId;
        EXPECT_NEAR(covar->getX(), 40.0, kTolerance) << c.floorId;
        EXPECT_NEAR(covar->getY(), 34.0, kTolerance) << c.floorId;
        EXPECT_NEAR(covar->getFloorProbability(), c.probability, 1e-6) << c.floorId;
        EXPECT_EQ(covar->getBuildingId(), StandardVenue::kBuilding1);
        EXPECT_EQ(covar->getBssid(), "02:00:00:01:01:02");
    }
    // A floor-0 access point is not heard two floors up.
    const auto low = infos->getAccessPointInfoMap().get("02:00:00:01:00:01");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->getFloorAccessPointCovar(StandardVenue::kB1Floor2), nullptr);
    EXPECT_EQ(infos->getAccessPointInfoMap().get("02:00:00:02:00:01"), nullptr);  // building 2's

    for (const auto* probs : {&infos->getAggregateFloorProbsWifi(), &infos->getAggregateFloorProbsBle()}) {
        ASSERT_EQ(probs->size(), 3u);
        for (const int32_t floorId :
             {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1, StandardVenue::kB1Floor2}) {
            const auto prob = probs->get(floorId);
            ASSERT_NE(prob, nullptr) << floorId;
            EXPECT_NEAR(prob->get(), 1.0 / 3.0, 1e-6) << floorId;
        }
    }
}

TEST(BuildingAccessPointInfosTest, ARepeatedBssidKeepsTheLaterInfo) {
    PositioningProto::BuildingAccessPointInfos message;
    message.set_propertyid(4);
    message.set_buildingid(40);
    message.set_xoffset(100.0);
    message.set_yoffset(-50.0);
    for (const char* ssid : {"first", "second"}) {
        auto* pair = message.add_accesspointinfomap();
        pair->set_key("aa:bb");
        pair->mutable_value()->set_ssid(ssid);
        auto* covar = pair->mutable_value()->add_floorcovarmap();
        covar->set_key(401);
        covar->mutable_value()->set_xlocal(1.5f);
        covar->mutable_value()->set_ylocal(-2.0f);
    }
    // A pair without its info message gives an info with no name and no floors.
    message.add_accesspointinfomap()->set_key("cc:dd");
    const BuildingAccessPointInfos infos(message);

    ASSERT_EQ(infos.getAccessPointInfoMap().size(), 2u);
    const auto info = infos.getAccessPointInfoMap().get("aa:bb");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getSsid(), "second");
    EXPECT_DOUBLE_EQ(info->getXOffset(), 100.0);
    const auto covar = info->getFloorAccessPointCovar(401);
    ASSERT_NE(covar, nullptr);
    EXPECT_DOUBLE_EQ(covar->getX(), 101.5);
    EXPECT_DOUBLE_EQ(covar->getY(), -52.0);
    EXPECT_EQ(covar->getPropertyId(), 4);
    const auto bare = infos.getAccessPointInfoMap().get("cc:dd");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->getSsid().empty());
    EXPECT_TRUE(bare->getFloorCovarMap().empty());
}

TEST(BuildingAccessPointInfosTest, AggregateFloorProbabilitiesOutsideTheUnitRangeReadAsZero) {
    struct Case {
        int32_t floorId;
        std::optional<float> value;  // nullopt: the pair carries no value
        double expected;
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1, 0.0f, 0.0},         {2, 1.0f, 1.0},
        {3, 0.25f, 0.25},       {4, 1.5f, 0.0},
        {5, -0.1f, 0.0},        {6, kNaN, 0.0},
        {7, kInf, 0.0},         {8, -kInf, 0.0},
        {9, std::nullopt, 0.0}, {10, std::nextafter(1.0f, 2.0f), 0.0},
    };
    PositioningProto::BuildingAccessPointInfos message;
    for (const Case& c : cases) {
        for (auto* pair : {message.add_aggregatefloorprobwifi(), message.add_aggregatefloorprobble()}) {
            pair->set_key(c.floorId);
            if (c.value) pair->set_value(*c.value);
        }
    }
    // Prob logs an error for any value it has to repair: the collection must not hand it one.
    testing::internal::CaptureStdout();
    const BuildingAccessPointInfos infos(message);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    for (const auto* probs : {&infos.getAggregateFloorProbsWifi(), &infos.getAggregateFloorProbsBle()}) {
        EXPECT_EQ(probs->size(), std::size(cases));
        for (const Case& c : cases) {
            const auto prob = probs->get(c.floorId);
            ASSERT_NE(prob, nullptr) << c.floorId;
            EXPECT_NEAR(prob->get(), c.expected, 1e-7) << c.floorId;
        }
        // A floor without a pair has no entry, not a zero probability.
        EXPECT_EQ(probs->get(11), nullptr);
        EXPECT_FALSE(probs->containsKey(11));
    }
}

TEST(BuildingAccessPointInfosTest, WifiAndBleProbabilitiesAreKeptApartAndARepeatedFloorKeepsTheLaterValue) {
    PositioningProto::BuildingAccessPointInfos message;
    auto add = [](auto* pair, int32_t key, float value) {
        pair->set_key(key);
        pair->set_value(value);
    };
    add(message.add_aggregatefloorprobwifi(), 7, 0.2f);
    add(message.add_aggregatefloorprobwifi(), 7, 0.6f);
    add(message.add_aggregatefloorprobwifi(), 8, 0.3f);
    add(message.add_aggregatefloorprobble(), 8, 0.9f);
    const BuildingAccessPointInfos infos(message);

    ASSERT_EQ(infos.getAggregateFloorProbsWifi().size(), 2u);
    EXPECT_NEAR(infos.getAggregateFloorProbsWifi().get(7)->get(), 0.6, 1e-6);
    EXPECT_NEAR(infos.getAggregateFloorProbsWifi().get(8)->get(), 0.3, 1e-6);
    ASSERT_EQ(infos.getAggregateFloorProbsBle().size(), 1u);
    EXPECT_EQ(infos.getAggregateFloorProbsBle().get(7), nullptr);
    EXPECT_NEAR(infos.getAggregateFloorProbsBle().get(8)->get(), 0.9, 1e-6);
}

TEST(BuildingAccessPointInfosTest, AnEmptyMessageGivesAnEmptyCollection) {
    const BuildingAccessPointInfos infos(PositioningProto::BuildingAccessPointInfos{});
    EXPECT_EQ(infos.getPropertyId(), 0);
    EXPECT_EQ(infos.getBuildingId(), 0);
    EXPECT_DOUBLE_EQ(infos.getXOffset(), 0.0);
    EXPECT_TRUE(infos.getAccessPointInfoMap().empty());
    EXPECT_TRUE(infos.getAggregateFloorProbsWifi().empty());
    EXPECT_TRUE(infos.getAggregateFloorProbsBle().empty());
    EXPECT_EQ(infos.getAccessPointInfoMap().get("aa:bb"), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
