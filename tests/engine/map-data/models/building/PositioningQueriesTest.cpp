#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using Items = HashMap<int32_t, ByteArray>;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;

// Cluster ids of building 1: 100000 + 1000 n + k; odd k are calibrated.
constexpr int clusterId(int floorNumber, int k) { return 100000 + 1000 * floorNumber + k; }

class PositioningQueriesTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    }

    // Building 1's positioning part; `areas` (a message value) is set for every device type unless null.
    std::shared_ptr<BuildingDataPos> buildPos(const PositioningProto::ValidPositioningAreas* areas,
                                              bool withParams = true) {
        Items items = venue_->buildingItems(kBuilding);
        if (!withParams) {
            items.remove(EnumsProto::BUILDING_DATA_TYPE_PARAMS);
        } else if (areas != nullptr) {
            PositioningProto::BuildingParams params = venue_->buildingParams(kBuilding);
            auto* algorithm = params.mutable_algorithmconfigparams();
            for (const auto device :
                 {PositioningProto::DEVICE_TYPE_UNKNOWN, PositioningProto::DEVICE_TYPE_ANDROID,
                  PositioningProto::DEVICE_TYPE_IOS}) {
                auto* pair = algorithm->add_validpositioningareas();
                pair->set_key(device);
                pair->set_value(*areas);
            }
            auto bytes = std::make_shared<ByteArray>();
            bytes->serializeToByteArray(params);
            items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, bytes);
        }
        data_ = std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr);
        return data_->getPositioning();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    std::shared_ptr<BuildingData> data_;
};

TEST_F(PositioningQueriesTest, PointLocationValidityFollowsTheValidAreasSetting) {
    const auto pathways = PositioningProto::VALID_POSITIONING_AREAS_10;
    const auto accessible = PositioningProto::VALID_POSITIONING_AREAS_30;
    const auto calibrated = PositioningProto::VALID_POSITIONING_AREAS_0;
    const Mercator storeUncalibrated(25.0, 15.0);  // store 1005, in uncalibrated cluster k=2
    const Mercator storeCalibrated(32.0, 15.0);    // store 1005, in calibrated cluster k=3
    const Mercator corridor(25.0, 25.0);           // pathway, in uncalibrated cluster k=6
    const Mercator bench(33.0, 38.5);              // furniture, in calibrated cluster k=11
    const Mercator apron(8.0, 25.0);               // outside the floor boundary, no cluster
    struct Case {
        const char* name;
        PositioningProto::ValidPositioningAreas areas;
        Mercator point;
        bool valid;
    };
    const Case cases[] = {
        {"pathways: store in calibrated cluster", pathways, storeCalibrated, false},
        {"pathways: corridor", pathways, corridor, true},
        {"accessible: store", accessible, storeUncalibrated, true},
        {"accessible: furniture", accessible, bench, false},
        {"accessible: corridor", accessible, corridor, true},
        {"accessible: outside the floor", accessible, apron, false},
        {"calibrated: store in uncalibrated cluster", calibrated, storeUncalibrated, false},
        {"calibrated: store in calibrated cluster", calibrated, storeCalibrated, true},
        {"calibrated: corridor needs no cluster", calibrated, corridor, true},
        {"calibrated: furniture in calibrated cluster", calibrated, bench, false},
        {"calibrated: outside the floor", calibrated, apron, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BuildingDataPos> pos = buildPos(&c.areas);
        ASSERT_NE(pos, nullptr);
        ASSERT_NE(pos->getCluster(kFloor0, clusterId(0, 2)), nullptr);
        ASSERT_FALSE(pos->getCluster(kFloor0, clusterId(0, 2))->isCalibrated());
        ASSERT_TRUE(pos->getCluster(kFloor0, clusterId(0, 3))->isCalibrated());
        EXPECT_EQ(pos->isPointLocationValid(kFloor0, c.point), c.valid);
    }
}

TEST_F(PositioningQueriesTest, NothingIsValidWithoutParametersOrFloor) {
    const auto accessible = PositioningProto::VALID_POSITIONING_AREAS_30;
    const std::shared_ptr<BuildingDataPos> noParams = buildPos(nullptr, false);
    ASSERT_NE(noParams, nullptr);
    ASSERT_EQ(noParams->getBuildingParams(), nullptr);
    EXPECT_FALSE(noParams->isPointLocationValid(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(noParams->isPointLocationValid(kFloor0, Mercator(25.0, 15.0)));

    const std::shared_ptr<BuildingDataPos> pos = buildPos(&accessible);
    EXPECT_TRUE(pos->isPointLocationValid(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(pos->isPointLocationValid(99, Mercator(25.0, 25.0)));
}

TEST_F(PositioningQueriesTest, ClusterLookUps) {
    const std::shared_ptr<BuildingDataPos> pos = buildPos(nullptr);
    ASSERT_NE(pos, nullptr);
    ASSERT_NE(pos->getFloorClusters(kFloor0), nullptr);
    EXPECT_EQ(pos->getFloorClusters(99), nullptr);

    // By id alone: the floor that has it, null when no floor has it.
    const std::shared_ptr<Cluster> upstairs = pos->getCluster(clusterId(1, 3));
    ASSERT_NE(upstairs, nullptr);
    EXPECT_EQ(upstairs->getFloorId(), kFloor1);
    EXPECT_EQ(pos->getCluster(kFloor0, clusterId(1, 3)), nullptr);
    EXPECT_EQ(pos->getCluster(999), nullptr);

    // The clusters of the point's own cell, and with a buffer across the floor.
    const Mercator point(32.0, 15.0);
    const HashSet<int32_t> own = pos->getLocalClusterIds(kFloor0, point, 0.0f);
    EXPECT_TRUE(own.containsKey(clusterId(0, 3)));
    EXPECT_FALSE(own.containsKey(clusterId(0, 12)));
    EXPECT_TRUE(pos->getLocalClusterIds(kFloor0, point, 40.0f).containsKey(clusterId(0, 12)));
    EXPECT_TRUE(pos->getLocalClusterIds(99, point, 0.0f).empty());

    // RSS cluster maps and magnetic maps per floor.
    EXPECT_NE(pos->getFloorRssClusterMap(kFloor0), nullptr);
    EXPECT_NE(pos->getRssClusterMap(kFloor0, "02:00:00:01:00:01"), nullptr);
    EXPECT_EQ(pos->getRssClusterMap(kFloor0, "02:00:00:09:09:09"), nullptr);
    EXPECT_EQ(pos->getRssClusterMap(99, "02:00:00:01:00:01"), nullptr);
    EXPECT_NE(pos->getLevelMagneticMap(kFloor0), nullptr);
    EXPECT_EQ(pos->getLevelMagneticMap(99), nullptr);

    EXPECT_TRUE(pos->isPointInValidHexLocation(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(pos->isPointInValidHexLocation(99, Mercator(25.0, 25.0)));
}

TEST_F(PositioningQueriesTest, DisplayElementsByIdAcrossFloors) {
    buildPos(nullptr);
    const std::shared_ptr<BuildingDataUI> ui = data_->getUi();
    ASSERT_NE(ui, nullptr);
    const PositioningProto::BuildingPoints points = venue_->buildingPoints(kBuilding);
    const PositioningProto::BuildingPolylines polylines = venue_->buildingPolylines(kBuilding);
    int checked = 0;
    for (const auto& floor : points.floorpoints()) {
        for (const auto& point : floor.value().points()) {
            ASSERT_NE(ui->getPoint(point.key()), nullptr);
            EXPECT_EQ(ui->getPoint(point.key()), ui->getPoint(floor.key(), point.key()));
            ++checked;
        }
    }
    for (const auto& floor : polylines.floorlines()) {
        for (const auto& line : floor.value().polylines()) {
            ASSERT_NE(ui->getPolyline(line.key()), nullptr);
            EXPECT_EQ(ui->getPolyline(line.key()), ui->getPolyline(floor.key(), line.key()));
            ++checked;
        }
    }
    EXPECT_GE(checked, 2) << "the venue has an information point and a railing";
    EXPECT_EQ(ui->getPoint(-5), nullptr);
    EXPECT_EQ(ui->getPolyline(-5), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
