/*
 * Checks how a building's raw items, byte arrays keyed by an integer code, become a building data
 * object with display, detection, positioning and calibration parts. The fixture takes one
 * building's items from a standard venue; the tests alter a copy, pass it through build() and
 * inspect the parts. Many checks compare pointers, because equal pointers show that a joint object
 * such as the polygons or the spatial grid is shared and not parsed twice. An earlier building
 * data can be passed as `existing`: its joint objects are reused at the same version and parsed
 * anew at another one. The last test is disabled by default and writes seed files for a fuzz
 * target.
 */
#include "engine/map-data/models/building/BuildingData.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/calibration/models/BuildingCalibrationHexs.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingRssClusterMap.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/InitBuildingDataDetectOnly.h"
#include "engine/map-data/models/building/InitBuildingDataPosOnly.h"
#include "engine/map-data/models/building/InitBuildingDataUiCalOnly.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/building/InitBuildingDataUiOnly.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::ToastSink;

// The log and toast checks below spell this id out as "1" and the version as "v5", so changing
// either constant means changing those strings too.
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kVersion = 5;

using Items = HashMap<int32_t, ByteArray>;

// Gives a message the form that an item has in the map, so that a test can replace a single code
// with content of its own.
std::shared_ptr<ByteArray> bytesOf(const google::protobuf::MessageLite& message) {
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(message);
    return bytes;
}

// Bytes that no message parser accepts: a field tag whose varint never ends.
std::shared_ptr<ByteArray> corruptBytes() {
    // A protobuf varint ends at the first byte whose top bit is clear and may take at most 10
    // bytes. All 12 bytes here have that bit set, so the parser runs past the limit while still
    // reading the first tag and rejects the input.
    const std::string bytes(12, '\xff');
    return std::make_shared<ByteArray>(bytes.data(), bytes.size());
}

// GoogleTest creates a new fixture object for each test, so `venue_` and `items_` start fresh.
// What outlives a test is static state such as the DeveloperParams switches, which has to be put
// back by hand.
class BuildingDataTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        // A null result is a fatal failure, and GoogleTest then skips the test body, so no test
        // runs with `items_` left empty.
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
        items_ = venue_->buildingItems(kBuilding);
    }
    void TearDown() override {
        MapDataFixture::TearDown();
        // The toast test switches this static flag on and leaves the reset to this method.
        // TearDown also runs after a failed ASSERT has cut a test body short, so the flag cannot
        // leak into later tests.
        DeveloperParams::toast_property_building_versions = false;
    }

    // `existing` is the building data already held, or null for a first build. It is passed as a
    // raw pointer, so the caller must keep its own shared pointer alive during the call. The items
    // are passed as const here, which makes this the path that reads them without taking them
    // over.
    static std::shared_ptr<BuildingData> build(BuildingDataType type, const Items& items,
                                               int version = kVersion,
                                               const BuildingData* existing = nullptr) {
        // There is no default label: a value that matches no case leaves the switch and reaches
        // the general BuildingData constructor, which is given the type itself.
        switch (type) {
            case UI:
                return std::make_shared<InitBuildingDataUiOnly>(kBuilding, items, version, existing);
            case DETECT:
                return std::make_shared<InitBuildingDataDetectOnly>(kBuilding, items, version, existing);
            case POS:
                return std::make_shared<InitBuildingDataPosOnly>(kBuilding, items, version, existing);
            case UI_DETECT_POS:
                return std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, version, existing);
            case CAL:
                return std::make_shared<InitBuildingDataUiCalOnly>(kBuilding, items, version, existing);
        }
        return std::make_shared<BuildingData>(kBuilding, type, items, version, existing);
    }

    // Items with the entities message's property id changed to `propertyId`.
    Items withEntitiesOfProperty(int propertyId) const {
        // Works on a map of its own, so `items_` keeps the venue's property id. The changed id
        // acts as a marker: a building data that reports it has parsed these entities, and one
        // that reports the venue's id has taken them from elsewhere.
        Items items = venue_->buildingItems(kBuilding);
        PositioningProto::BuildingEntities entities = venue_->buildingEntities(kBuilding);
        entities.set_propertyid(propertyId);
        items.set(800, bytesOf(entities));
        return items;
    }

    // Whether every cluster of `clusters` is listed in the cell of its centroid in `grid`.
    static bool gridHoldsClusters(const BuildingSpatialGrid& grid, const BuildingClusters& clusters) {
        // Counts the matches so that a cluster map without clusters gives false. Without the
        // count, the loops would find nothing to object to and the check would pass on an empty
        // building.
        int found = 0;
        for (const auto& [floorId, floor] : clusters.getFloorClustersMap()) {
            const std::shared_ptr<SpatialGrid> floorGrid = grid.getFloorSpatialGrid(floorId);
            if (floorGrid == nullptr) return false;
            for (const auto& [clusterId, cluster] : floor->getClusterMap()) {
                // The grid is looked up by position: the cell that covers the cluster's centroid
                // must list the cluster's id. A missing cell counts as a failure just like a
                // missing id.
                const auto cell = floorGrid->getCell(cluster->getCentroid(), 0.0f);
                if (cell == nullptr || !cell->getClusterIds().containsKey(clusterId)) return false;
                ++found;
            }
        }
        return found > 0;
    }

    // Whether any cell at a cluster's centroid lists a cluster id.
    static bool gridHoldsAnyCluster(const BuildingSpatialGrid& grid, const BuildingClusters& clusters) {
        // This is not the negation of gridHoldsClusters(): that one fails when a single cluster is
        // missing, while this one reports true as soon as one cell lists an id. Tests that expect
        // a grid free of clusters need this stricter question.
        for (const auto& [floorId, floor] : clusters.getFloorClustersMap()) {
            const std::shared_ptr<SpatialGrid> floorGrid = grid.getFloorSpatialGrid(floorId);
            // A floor without a grid cannot list clusters, so it is passed over here, whereas
            // gridHoldsClusters() treats it as a failure.
            if (floorGrid == nullptr) continue;
            for (const auto& [clusterId, cluster] : floor->getClusterMap()) {
                const auto cell = floorGrid->getCell(cluster->getCentroid(), 0.0f);
                if (cell != nullptr && !cell->getClusterIds().empty()) return true;
            }
        }
        return false;
    }

    // Declared before `items_` and created with the fixture, so the venue already exists when
    // SetUp() installs it and asks it for the items.
    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    Items items_;
};

TEST_F(BuildingDataTest, EachTypeBuildsItsPartsFromTheVenueItems) {
    // `type` is an int so that the table can hold the raw values 7 and -1 next to the named types.
    // Both are expected to give the same three parts as UI_DETECT_POS. POS gives them as well, so
    // asking for positioning brings the display and detection parts along.
    const struct {
        int type;
        bool ui, detect, positioning, calibration;
    } cases[] = {
        {UI, true, false, false, false}, {DETECT, false, true, false, false},
        {POS, true, true, true, false},  {UI_DETECT_POS, true, true, true, false},
        {CAL, true, false, false, true}, {7, true, true, true, false},
        {-1, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto data = build(static_cast<BuildingDataType>(c.type), items_);
        EXPECT_EQ(data->getPropertyId(), StandardVenue::kPropertyId);
        EXPECT_EQ(data->getBuildingId(), kBuilding);
        EXPECT_EQ(data->getVersion(), kVersion);
        // The presence checks are fatal because the blocks below dereference each part that the
        // table says is there.
        ASSERT_EQ(data->getUi() != nullptr, c.ui);
        ASSERT_EQ(data->getDetect() != nullptr, c.detect);
        ASSERT_EQ(data->getPositioning() != nullptr, c.positioning);
        ASSERT_EQ(data->getCalibration() != nullptr, c.calibration);
        if (c.ui) {
            const auto ui = data->getUi();
            EXPECT_TRUE(ui->validateData());
            EXPECT_EQ(ui->getPropertyId(), StandardVenue::kPropertyId);
            EXPECT_NE(ui->getBuildingPoints(), nullptr);
            EXPECT_NE(ui->getBuildingPolylines(), nullptr);
            EXPECT_NE(ui->getBuildingSpatialGrid(), nullptr);
            EXPECT_NE(ui->getMixedHexGrid(), nullptr);
            EXPECT_NE(ui->getBuildingParams(), nullptr);
            EXPECT_FALSE(ui->getCartoCssFilerId().empty());
        }
        if (c.detect) {
            EXPECT_TRUE(data->getDetect()->validateData());
            // The entities must be one object across both parts. Without a display part there is
            // no second holder to compare with, so the expected side uses the detection part's own
            // getter and the line only carries weight where `c.ui` is true.
            EXPECT_EQ(data->getDetect()->getBuildingEntities(),
                      c.ui ? data->getUi()->getBuildingEntities() : data->getDetect()->getBuildingEntities());
        }
        if (c.positioning) {
            const auto pos = data->getPositioning();
            EXPECT_TRUE(pos->validateData());
            EXPECT_NE(pos->getBuildingMagneticMap(), nullptr);
            // Codes 50 and 200 were read once, with the joint objects: both parts share them.
            EXPECT_EQ(pos->getBuildingAccessPointInfos(), data->getDetect()->getAccessPointInfos());
            EXPECT_EQ(pos->getBuildingBeaconInfos(), data->getDetect()->getBeaconInfos());
            // The parts share the joint objects.
            EXPECT_EQ(pos->getBuildingPolygons(), data->getUi()->getBuildingPolygons());
            EXPECT_EQ(pos->getBuildingSpatialGrid(), data->getUi()->getBuildingSpatialGrid());
            EXPECT_EQ(pos->getMixedHexGrid(), data->getUi()->getMixedHexGrid());
        }
        if (c.calibration) {
            const auto cal = data->getCalibration();
            EXPECT_NE(cal->getBuildingClusters(), nullptr);
            EXPECT_EQ(cal->getBuildingCalibrationHexs(), nullptr);  // no code 301 in the venue
            // The calibration part uses the display part's grid, although its clusters are not
            // entered there, as a later test checks.
            EXPECT_EQ(cal->getBuildingSpatialGrid(), data->getUi()->getBuildingSpatialGrid());
        }
    }
}

// Every transmitter's statistics of `pos`, by floor, BSSID and cluster id, for comparing two builds.
std::map<int32_t, std::map<std::string, std::map<int32_t, std::pair<float, float>>>> fingerprintsOf(
    const BuildingDataPos& pos) {
    // Two builds create different objects, so pointers cannot be compared. Copying mean and
    // variance into ordered maps lets a plain == compare the contents, whatever order the hash
    // maps iterate in. The floats are compared exactly, which is right for two parses of the same
    // bytes.
    std::map<int32_t, std::map<std::string, std::map<int32_t, std::pair<float, float>>>> all;
    for (const auto& [floorId, floor] : pos.getBuildingRssClusterMap()->getFloorRssClusterMap()) {
        for (const auto& [bssid, transmitter] : floor->getRssClusterMap()) {
            for (const auto& [clusterId, statistics] : transmitter->getRssClusters())
                all[floorId][bssid][clusterId] = {statistics->getRssMean(), statistics->getRssVar()};
        }
    }
    return all;
}

// A building data that is handed its items empties the RSS cluster maps' item, the largest, once it has
// read it, unless someone else holds that item too; what it builds is what a build that only reads the
// items builds.
TEST_F(BuildingDataTest, HandedOverItemsFreeTheRssClusterMapsOnceRead) {
    // The reference result comes from a build that only reads `items_`. The maps are copied out
    // before the temporary building data is destroyed at the end of this statement.
    const auto expected = fingerprintsOf(*build(POS, items_)->getPositioning());
    // An empty reference would make the comparisons below pass for builds that read no statistics.
    ASSERT_FALSE(expected.empty());
    const uint64_t length = items_.get(1900)->getLength();
    ASSERT_GT(length, 0u);
    // Takes an rvalue so that the items move into the constructor, which build() never does. The
    // return type is written out because the two branches create pointers to different classes.
    const auto handOver = [](int type, Items&& items) -> std::shared_ptr<BuildingData> {
        if (type == POS)
            return std::make_shared<InitBuildingDataPosOnly>(kBuilding, std::move(items), kVersion, nullptr);
        return std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, std::move(items), kVersion, nullptr);
    };
    for (const int type : {POS, UI_DETECT_POS}) {
        SCOPED_TRACE(type);
        // A new set of items is fetched for each type, since the handover empties one of them. The
        // check relies on the venue not keeping a reference to the byte arrays it returns, because
        // a second holder would stop the emptying.
        Items alone = venue_->buildingItems(kBuilding);
        // Kept as a raw pointer on purpose. A shared pointer would count as another holder of the
        // item, and the bytes would then stay, as the second half of the loop shows.
        const ByteArray* item = alone.findEntry(1900)->get();
        const auto freed = handOver(type, std::move(alone));
        ASSERT_NE(freed->getPositioning(), nullptr);
        EXPECT_TRUE(freed->getPositioning()->validateData());
        // Reading through the raw pointer relies on the byte array object still existing: the item
        // is emptied, not destroyed, and `freed` is still in scope.
        EXPECT_EQ(item->getLength(), 0u);
        EXPECT_EQ(fingerprintsOf(*freed->getPositioning()), expected);

        Items shared = venue_->buildingItems(kBuilding);
        // This second reference lasts across the handover and is the only difference from the
        // first half. The bytes must stay because `holder` would otherwise see its data vanish.
        const std::shared_ptr<ByteArray> holder = shared.get(1900);
        const auto kept = handOver(type, std::move(shared));
        EXPECT_EQ(holder->getLength(), length) << "an item held elsewhere keeps its bytes";
        EXPECT_EQ(fingerprintsOf(*kept->getPositioning()), expected);
    }
    // Items that are only read keep every byte.
    EXPECT_EQ(items_.get(1900)->getLength(), length);
}

TEST_F(BuildingDataTest, PositioningClustersAreVisibleThroughTheDisplayPartsGrid) {
    const auto data = build(UI_DETECT_POS, items_);
    const auto grid = data->getUi()->getBuildingSpatialGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(data->getPositioning()->getBuildingClusters(), nullptr);
    // The clusters come from the positioning part and the grid from the display part, so this
    // passes only if the positioning part wrote its ids into the very grid that the display part
    // hands out.
    EXPECT_TRUE(gridHoldsClusters(*grid, *data->getPositioning()->getBuildingClusters()));

    // The calibration part's own clusters stay out of the grid.
    const auto cal = build(CAL, items_);
    EXPECT_FALSE(gridHoldsAnyCluster(*cal->getUi()->getBuildingSpatialGrid(),
                                     *cal->getCalibration()->getBuildingClusters()));
}

TEST_F(BuildingDataTest, SameVersionSharesTheHeldJointObjects) {
    // The held data is of another type than the later one, so the test also shows that sharing
    // depends on the version and not on the type.
    const auto held = build(CAL, items_);
    // Its own entities carry another property id: they are not read.
    const auto later = build(UI, withEntitiesOfProperty(99), kVersion, held.get());
    const auto a = held->getUi();
    const auto b = later->getUi();
    // The id must agree in the building data and in its part: the part takes it from the building
    // data it belongs to, and a difference would mean that one of them had read the new items.
    EXPECT_EQ(later->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(b->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(b->getBuildingEntities(), a->getBuildingEntities());
    EXPECT_EQ(b->getBuildingEntrances(), a->getBuildingEntrances());
    EXPECT_EQ(b->getBuildingNodes(), a->getBuildingNodes());
    EXPECT_EQ(b->getBuildingPolygons(), a->getBuildingPolygons());
    EXPECT_EQ(b->getBuildingTransitions(), a->getBuildingTransitions());
    EXPECT_EQ(b->getBuildingParams(), a->getBuildingParams());
    EXPECT_EQ(b->getBuildingInfo(), a->getBuildingInfo());
    EXPECT_EQ(b->getMixedHexGrid(), a->getMixedHexGrid());
    EXPECT_EQ(b->getBuildingSpatialGrid(), a->getBuildingSpatialGrid());
    // The display part's own collections are its own.
    EXPECT_NE(b->getBuildingPoints(), a->getBuildingPoints());
}

TEST_F(BuildingDataTest, AnotherStoredVersionParsesItsOwnJointObjects) {
    const auto held = build(UI, items_, kVersion);
    // The items are the same as in the previous test, but the version differs by one (6 against
    // 5). That alone must stop the reuse, so the id 99 now shows up and the joint objects are
    // different ones.
    const auto newer = build(UI, withEntitiesOfProperty(99), kVersion + 1, held.get());
    EXPECT_EQ(newer->getPropertyId(), 99);
    EXPECT_EQ(newer->getUi()->getPropertyId(), 99);
    EXPECT_NE(newer->getUi()->getBuildingEntities(), held->getUi()->getBuildingEntities());
    EXPECT_NE(newer->getUi()->getBuildingPolygons(), held->getUi()->getBuildingPolygons());
    EXPECT_NE(newer->getUi()->getMixedHexGrid(), held->getUi()->getMixedHexGrid());
    EXPECT_EQ(newer->getUi()->getVersion(), kVersion + 1);
}

TEST_F(BuildingDataTest, LaterPositioningPartWritesIntoAGridOfItsOwn) {
    const auto held = build(UI, items_);
    const auto heldGrid = held->getUi()->getBuildingSpatialGrid();
    ASSERT_NE(heldGrid, nullptr);

    // Version and items match the held data, so everything joint could be reused. The grid is the
    // exception, because the new positioning part has cluster ids to enter and must not change a
    // grid that holders of `held` may be reading.
    const auto later = build(UI_DETECT_POS, items_, kVersion, held.get());
    const auto pos = later->getPositioning();
    ASSERT_NE(pos->getBuildingClusters(), nullptr);
    // The joint collections are shared, the grid is a new one holding the clusters ...
    EXPECT_EQ(pos->getBuildingPolygons(), held->getUi()->getBuildingPolygons());
    ASSERT_NE(pos->getBuildingSpatialGrid(), nullptr);
    EXPECT_NE(pos->getBuildingSpatialGrid(), heldGrid);
    // The new grid has to reach the display part as well. If that part kept the held grid, one
    // building data would answer lookups from two different grids.
    EXPECT_EQ(later->getUi()->getBuildingSpatialGrid(), pos->getBuildingSpatialGrid());
    EXPECT_TRUE(gridHoldsClusters(*pos->getBuildingSpatialGrid(), *pos->getBuildingClusters()));
    // ... with the same nodes and polygons as the held one, which readers kept unchanged.
    EXPECT_FALSE(gridHoldsAnyCluster(*heldGrid, *pos->getBuildingClusters()));
    // The venue's first node serves as a probe into both grids. The size check comes first because
    // nodemap(0) needs at least one entry.
    const PositioningProto::BuildingNodes nodes = venue_->buildingNodes(kBuilding);
    ASSERT_GT(nodes.nodemap_size(), 0);
    const PositioningProto::Node& node = nodes.nodemap(0).value();
    // The message stores node positions relative to an offset shared by the building, so the
    // offset has to be added to get the Mercator point that the grid is queried with.
    const double x = nodes.xoffset() + node.xlocal();
    const double y = nodes.yoffset() + node.ylocal();
    const Mercator at(x, y);
    const int floorId = node.floorid();
    const auto oldCell = heldGrid->getFloorSpatialGrid(floorId)->getCell(at, 0.0f);
    const auto newCell = pos->getBuildingSpatialGrid()->getFloorSpatialGrid(floorId)->getCell(at, 0.0f);
    ASSERT_NE(oldCell, nullptr);
    ASSERT_NE(newCell, nullptr);
    // Compares the number of ids in the two cells, not the ids themselves. Together with the
    // cluster checks above, this shows that the rebuilt grid gained clusters without losing its
    // other content at this point.
    EXPECT_EQ(oldCell->getNodeIds().size(), newCell->getNodeIds().size());
    EXPECT_EQ(oldCell->getPolygonIds().size(), newCell->getPolygonIds().size());
}

TEST_F(BuildingDataTest, DetectionOnAHeldCalibrationReadsTheInfosItself) {
    const auto held = build(CAL, items_);
    EXPECT_TRUE(held->getCalibration()->getBuildingClusters() != nullptr);

    // A calibration build has no detection part, so `held` can supply the entities but not the
    // infos of codes 50 and 200. The detection part has to read those from `items_`.
    const auto detect = build(DETECT, items_, kVersion, held.get());
    ASSERT_NE(detect->getDetect(), nullptr);
    EXPECT_TRUE(detect->getDetect()->validateData());
    EXPECT_EQ(detect->getDetect()->getBuildingEntities(), held->getUi()->getBuildingEntities());
    const auto accessPoints = detect->getDetect()->getAccessPointInfos();
    ASSERT_NE(accessPoints, nullptr);
    ASSERT_NE(detect->getDetect()->getBeaconInfos(), nullptr);

    // The held data still lacks them: a detection without the codes finds none there ...
    Items withoutInfos = venue_->buildingItems(kBuilding);
    // With both codes gone from the items, the only possible source is the existing building data,
    // so the next two builds reveal what each of them holds.
    withoutInfos.remove(50);
    withoutInfos.remove(200);
    const auto bare = build(DETECT, withoutInfos, kVersion, held.get());
    EXPECT_EQ(bare->getDetect()->getAccessPointInfos(), nullptr);
    // The entities are still shared from `held`, yet the missing infos are enough to make the
    // detection part invalid.
    EXPECT_FALSE(bare->getDetect()->validateData());
    // ... while the detection's own building data kept what its part read.
    const auto onDetect = build(POS, withoutInfos, kVersion, detect.get());
    EXPECT_EQ(onDetect->getDetect()->getAccessPointInfos(), accessPoints);
    EXPECT_EQ(onDetect->getPositioning()->getBuildingAccessPointInfos(), accessPoints);
}

TEST_F(BuildingDataTest, CorruptOrMissingItemsMakeTheirPartInvalid) {
    // Each row damages one code and names a type that reads it. The names label the failing row
    // through SCOPED_TRACE, since several rows share a type.
    const struct {
        const char* name;
        int type;
        int code;
        bool nullItem;  // a null byte array instead of corrupt bytes
    } cases[] = {
        {"entities", UI, 800, false},           {"points", UI, 1600, false},
        {"polylines null", UI, 1800, true},     {"style archive", UI, 480, false},
        {"params", UI_DETECT_POS, 1500, false}, {"access points", DETECT, 50, false},
        {"beacons", POS, 200, false},           {"clusters", POS, 600, false},
        {"rss maps", POS, 1900, false},         {"hex grid", POS, 1301, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Items items = venue_->buildingItems(kBuilding);
        // Setting null keeps the code in the map with no bytes behind it, which is a different
        // input from removing the code.
        items.set(c.code, c.nullItem ? nullptr : corruptBytes());
        const auto data = build(static_cast<BuildingDataType>(c.type), items);
        // Joins the result of whichever parts the type builds. The final check asks for at least
        // one invalid part and does not say which; the polygon and cluster cases elsewhere are
        // more exact.
        bool valid = true;
        if (data->getUi() != nullptr) valid = valid && data->getUi()->validateData();
        if (data->getDetect() != nullptr) valid = valid && data->getDetect()->validateData();
        if (data->getPositioning() != nullptr) valid = valid && data->getPositioning()->validateData();
        EXPECT_FALSE(valid);
    }

    Items items = venue_->buildingItems(kBuilding);
    // Damages just the clusters to show how far the effect reaches: the positioning part ends up
    // with a null collection, while the display part of the same build still validates.
    items.set(600, corruptBytes());
    const auto pos = build(POS, items);
    EXPECT_EQ(pos->getPositioning()->getBuildingClusters(), nullptr);
    EXPECT_TRUE(pos->getUi()->validateData());  // the other parts are unaffected
    // The calibration part reads code 600 too, and it must treat unreadable clusters the same way,
    // as null and not as an empty collection.
    const auto cal = build(CAL, items);
    EXPECT_EQ(cal->getCalibration()->getBuildingClusters(), nullptr);
}

TEST_F(BuildingDataTest, AnEmptyItemIsAMessageWithoutFields) {
    Items items = venue_->buildingItems(kBuilding);
    // Zero bytes are a valid protobuf encoding of a message with no field set. The part therefore
    // gets a collection that exists but has no floors, and it validates, unlike with a null or
    // corrupt item.
    items.set(1600, std::make_shared<ByteArray>());
    const auto data = build(UI, items);
    ASSERT_NE(data->getUi()->getBuildingPoints(), nullptr);
    EXPECT_EQ(data->getUi()->getBuildingPoints()->getFloorPoints().size(), 0u);
    EXPECT_TRUE(data->getUi()->validateData());
}

TEST_F(BuildingDataTest, ValidationListsWhatIsMissing) {
    Items items = venue_->buildingItems(kBuilding);
    // Code 1700 holds the polygons and 1600 the points. The polygons are a joint object that the
    // spatial grid needs, while the points belong to the display part alone.
    items.remove(1700);
    items.remove(1600);
    ::testing::internal::CaptureStdout();
    // The build is captured apart from the validation so that each message can be tied to the step
    // that prints it.
    const auto data = build(UI, items);
    const std::string built = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(built.find("BuildingData -> buildingPolygons is null"), std::string::npos);
    EXPECT_EQ(data->getUi()->getBuildingSpatialGrid(), nullptr);

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(data->getUi()->validateData());
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The expected text runs to the end of the list, so it also proves that the spatial grid is
    // not named, although it is null. The grid is missing only as a result of the polygons, and
    // the log names the cause.
    EXPECT_NE(log.find("Building UI DataValidation for BuildingId: 1 (v5): Failed. Missing: \n "
                       "buildingPolygons, buildingPoints, \n"),
              std::string::npos)
        << log;

    // Built before the capture starts, so the output holds just what the two validateData() calls
    // print.
    const auto full = build(POS, items_);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(full->getPositioning()->validateData());
    EXPECT_TRUE(full->getDetect()->validateData());
    const std::string ok = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(ok.find("Building Pos DataValidation for BuildingId: 1 (v5): Successful"), std::string::npos);
    EXPECT_NE(ok.find("Building Detect DataValidation for BuildingId: 1 (v5): Successful"),
              std::string::npos);

    // Without the nodes the grid is missing too, and the nodes are the one named.
    Items noNodes = venue_->buildingItems(kBuilding);
    // Code 1400 holds the nodes, the other input without which no grid is built.
    noNodes.remove(1400);
    ::testing::internal::CaptureStdout();
    const auto withoutNodes = build(POS, noNodes);
    const std::string nodesLog = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(nodesLog.find("BuildingData -> buildingNodes is null"), std::string::npos);
    // No validateData() call was made here, so this list comes from a validation that the build
    // runs by itself. The text ends right after the nodes, which leaves the dependent grid
    // unnamed.
    EXPECT_NE(nodesLog.find("Failed. Missing: \n buildingNodes, \n"), std::string::npos) << nodesLog;
    EXPECT_EQ(withoutNodes->getPositioning()->getBuildingSpatialGrid(), nullptr);
}

TEST_F(BuildingDataTest, NullItemsAndUnknownCodesAreSkipped) {
    Items items = venue_->buildingItems(kBuilding);
    // One item is null and two are present, so a single build goes through the null path and the
    // unknown-code path together.
    items.set(1600, nullptr);
    items.set(7, std::make_shared<ByteArray>("\x08\x01", 2));
    items.set(150, std::make_shared<ByteArray>("\x08\x01", 2));
    ::testing::internal::CaptureStdout();
    const auto cal = build(CAL, items);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("BuildingDataType skipped due to null byte array"), std::string::npos);
    // Only code 7 lies outside the data-type enumeration.
    const size_t first = log.find("Invalid BuildingDataType enum");
    ASSERT_NE(first, std::string::npos);
    // Searching again from one character past the first hit proves that the message appears
    // exactly once, so code 150 did not trigger it although it was added next to code 7.
    EXPECT_EQ(log.find("Invalid BuildingDataType enum", first + 1), std::string::npos);
    EXPECT_EQ(cal->getUi()->getBuildingPoints(), nullptr);

    ::testing::internal::CaptureStdout();
    const auto all = build(UI_DETECT_POS, items);
    const std::string allLog = ::testing::internal::GetCapturedStdout();
    // This type reports the null item under the names of the detection and positioning code types.
    // Its log must not contain the message that code 7 caused in the calibration build.
    EXPECT_NE(allLog.find("BuildingDataDetectType skipped due to null byte array"), std::string::npos);
    EXPECT_NE(allLog.find("BuildingDataPosType skipped due to null byte array"), std::string::npos);
    EXPECT_EQ(allLog.find("Invalid BuildingDataType enum"), std::string::npos);
    // The missing points concern the display part alone, so positioning stays valid even though
    // the same item was null for the whole build.
    EXPECT_TRUE(all->getPositioning()->validateData());
}

TEST_F(BuildingDataTest, PartsWithoutBuildingDataHoldOnlyTheirOwnCodes) {
    // With no building data behind it, a part has nowhere to take ids or joint objects from: the
    // ids read -1, the joint getters return null, and the codes that the part parses itself are
    // still there.
    const BuildingDataUI ui(nullptr, items_);
    EXPECT_EQ(ui.getPropertyId(), -1);
    EXPECT_EQ(ui.getBuildingId(), -1);
    EXPECT_EQ(ui.getVersion(), -1);
    EXPECT_NE(ui.getBuildingPoints(), nullptr);
    EXPECT_EQ(ui.getBuildingEntities(), nullptr);
    EXPECT_EQ(ui.getCartoCssFilerId(), "");
    EXPECT_FALSE(ui.validateData());

    const BuildingDataPos pos(nullptr, items_);
    EXPECT_EQ(pos.getBuildingId(), -1);
    EXPECT_NE(pos.getBuildingClusters(), nullptr);
    // In a full build these infos come from the joint read of code 50. Standing alone, the
    // positioning part has to read them from the items itself.
    EXPECT_NE(pos.getBuildingAccessPointInfos(), nullptr);
    EXPECT_EQ(pos.getBuildingSpatialGrid(), nullptr);

    const BuildingDataDetect detect(nullptr, items_);
    EXPECT_EQ(detect.getVersion(), -1);
    EXPECT_NE(detect.getBeaconInfos(), nullptr);
    // With no polygons there is no outline to fall back to either, so the lookup must return null
    // and not dereference the missing collection.
    EXPECT_EQ(detect.getBuildingBoundary(0), nullptr);

    // Without code 800 the property id stays -1 in the building data and its parts.
    Items noEntities = venue_->buildingItems(kBuilding);
    noEntities.remove(800);
    // The property id has no other source than the entities. The building is still built, and its
    // parts repeat the -1 instead of failing.
    const auto data = build(CAL, noEntities);
    EXPECT_EQ(data->getPropertyId(), -1);
    EXPECT_EQ(data->getUi()->getPropertyId(), -1);
    EXPECT_EQ(data->getCalibration()->getPropertyId(), -1);
}

// The barometer landmarks are optional: the positioning part reads them when the data holds them, and
// neither their absence nor an item that does not read makes it invalid.
TEST_F(BuildingDataTest, PositioningPartReadsTheOptionalBarometerLandmarks) {
    // The standard venue carries no code 150, so this is the absent case. The message below
    // supplies the item.
    EXPECT_EQ(BuildingDataPos(nullptr, items_).getBuildingBarometerLandmarks(), nullptr);

    PositioningProto::BuildingBarometerLandmarks message;
    message.set_buildingid(kBuilding);
    auto* floor = message.add_floorbarometerlandmarksmap();
    floor->set_key(10);
    auto* landmark = floor->mutable_value()->add_barometerlandmarksmap();
    landmark->set_key(3);
    // 4.5 can be represented exactly as a float, so the plain equality check against 4.5f further
    // down is sound.
    landmark->mutable_value()->set_deltaheight(4.5);
    // A copy, so the landmarks do not end up in the fixture's own map.
    Items items = items_;
    items.set(150, bytesOf(message));
    const auto data = build(POS, items);
    const std::shared_ptr<BuildingBarometerLandmarks> landmarks =
        data->getPositioning()->getBuildingBarometerLandmarks();
    ASSERT_NE(landmarks, nullptr);
    EXPECT_EQ(landmarks->getBuildingId(), kBuilding);
    const auto floorLandmarks = landmarks->getFloorBarometerLandmarksMap().get(10);
    ASSERT_NE(floorLandmarks, nullptr);
    ASSERT_NE(floorLandmarks->getBarometerLandmarksMap().get(3), nullptr);
    EXPECT_EQ(floorLandmarks->getBarometerLandmarksMap().get(3)->getDeltaHeight(), 4.5f);
    EXPECT_TRUE(data->getPositioning()->validateData());

    items.set(150, corruptBytes());
    const auto corrupt = build(POS, items);
    EXPECT_EQ(corrupt->getPositioning()->getBuildingBarometerLandmarks(), nullptr);
    // The same corrupt bytes make the part invalid under codes 200, 600, 1301 or 1900. Here the
    // part merely has null landmarks, so readers of an otherwise valid part must check that
    // pointer.
    EXPECT_TRUE(corrupt->getPositioning()->validateData());
}

TEST_F(BuildingDataTest, SettersAndUnloadReplaceOnlyTheirPart) {
    const auto data = build(POS, items_);
    // Taken before the unload, so that the checks can tell whether the same objects are still
    // there or have been replaced.
    const auto detect = data->getDetect();
    const auto polygons = data->getUi()->getBuildingPolygons();
    data->unloadPositioning();
    EXPECT_EQ(data->getPositioning(), nullptr);
    EXPECT_EQ(data->getDetect(), detect);
    EXPECT_EQ(data->getUi()->getBuildingPolygons(), polygons);

    // `data` has no positioning part any more but still holds the joint objects at the same
    // version, so `other` shares them. That is why the part moved over below refers to the same
    // polygons as `data` does.
    const auto other = build(POS, items_, kVersion, data.get());
    data->setPositioning(other->getPositioning());
    EXPECT_EQ(data->getPositioning(), other->getPositioning());
    EXPECT_EQ(data->getPositioning()->getBuildingPolygons(), polygons);
    // Null is an accepted argument that clears the part, so code that reads a part later must
    // expect null.
    data->setUi(nullptr);
    data->setDetect(nullptr);
    EXPECT_EQ(data->getUi(), nullptr);
    EXPECT_EQ(data->getDetect(), nullptr);
    data->setCalibration(build(CAL, items_)->getCalibration());
    EXPECT_NE(data->getCalibration(), nullptr);
}

TEST_F(BuildingDataTest, DetectionBoundaryFallsBackToTheBuildingOutline) {
    const auto data = build(DETECT, items_);
    const auto detect = data->getDetect();
    const auto outline = detect->getBuildingPolygons()->getBuildingBoundary();
    // 0, -1 and 987654 stand for floors without polygons in this building. Each must give the same
    // outline object, never null, as long as the building has one.
    EXPECT_EQ(detect->getBuildingBoundary(0), outline);
    EXPECT_EQ(detect->getBuildingBoundary(-1), outline);
    EXPECT_EQ(detect->getBuildingBoundary(987654), outline);
    const auto floor = detect->getBuildingPolygons()->getFloorPolygonsMap().get(StandardVenue::kB1Floor0);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(floor->getBoundaryMap().size(), 0u);
    // A floor with a boundary of its own takes precedence over the outline. The result is the
    // first entry in the boundary map's own iteration order, which matters if a floor has several.
    EXPECT_EQ(detect->getBuildingBoundary(StandardVenue::kB1Floor0), floor->getBoundaryMap().begin()->second);
}

TEST_F(BuildingDataTest, CalibrationPartReadsItsHexesAndClusters) {
    CalibrationProto::BuildingCalibrationHexes hexes;
    hexes.set_buildingid(kBuilding);
    hexes.set_propertyid(77);  // not read: the part's property id is used
    auto* floor = hexes.add_floorhexes();
    floor->set_key(StandardVenue::kB1Floor0);
    // Calling the mutable accessor marks the submessage as present while its fields keep their
    // defaults.
    floor->mutable_value()->mutable_gridparams();
    auto* hex = floor->mutable_value()->add_hexes();
    hex->set_xidx(3);
    hex->set_yidx(-1);
    Items items = venue_->buildingItems(kBuilding);
    items.set(301, bytesOf(hexes));

    // The shared pointer returned by build() is a temporary, so the checks below work on the
    // calibration part alone.
    const auto cal = build(CAL, items)->getCalibration();
    const auto held = cal->getBuildingCalibrationHexs();
    ASSERT_NE(held, nullptr);
    // The message says 77, so this result shows that the id came from the building data.
    EXPECT_EQ(held->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(held->getBuildingId(), kBuilding);
    const auto floorHexes = held->getFloorCalibrationHexs(StandardVenue::kB1Floor0);
    ASSERT_NE(floorHexes, nullptr);
    // The message stores x and y only. The three cube coordinates of a hex add up to zero, so z =
    // -3 - (-1) = -2.
    EXPECT_TRUE(floorHexes->containsHex(HexCube(3, -1, -2)));
    EXPECT_FLOAT_EQ(floorHexes->getCombinedScore(HexCube(3, -1, -2)), 0.0f);
    floorHexes->addOrUpdateCalibrationHex(3, -1, -2, 1.0f, 0.0f);
    // A hex read from the message starts at 0. After the update with 1.0 and 0.0 the combined
    // score must be 0.8, so the first value does not count in full while the second is zero.
    EXPECT_FLOAT_EQ(floorHexes->getCombinedScore(HexCube(3, -1, -2)), 0.8f);
    // A floor of the building that has no hexes in the message gives null and not an empty
    // collection.
    EXPECT_EQ(held->getFloorCalibrationHexs(StandardVenue::kB1Floor1), nullptr);

    // Clusters by floor and id.
    const auto clusters = cal->getBuildingClusters();
    ASSERT_NE(clusters, nullptr);
    // Takes the first floor and its first cluster as a sample. Both maps are dereferenced without
    // a check, so the venue must have a cluster on that floor.
    const auto& [floorId, floorClusters] = *clusters->getFloorClustersMap().begin();
    const auto& [clusterId, cluster] = *floorClusters->getClusterMap().begin();
    EXPECT_EQ(cal->getCluster(floorId, clusterId), cluster);
    EXPECT_EQ(cal->getCluster(987654, clusterId), nullptr);

    // Hexes that do not parse are not built.
    items.set(301, corruptBytes());
    EXPECT_EQ(build(CAL, items)->getCalibration()->getBuildingCalibrationHexs(), nullptr);
}

TEST_F(BuildingDataTest, ValidDisplayPartAnnouncesTheBuildingWhenTheSwitchIsOn) {
    ToastSink sink;
    // The manager is a singleton that keeps the callback pointer beyond this scope, whereas `sink`
    // is a local object. The pointer therefore has to be cleared before the test ends.
    DeveloperManager* developer = DeveloperManager::getInstance();
    developer->setTestingModuleCallback(&sink);
    DeveloperParams::enable_toasts = true;
    build(UI, items_);
    // Flushing before each look at the sink makes the count meaningful: without it, an empty list
    // could just mean that a toast had not been delivered yet.
    developer->flush();
    // Toasts as a whole are on, yet a valid build stays silent, so the announcement needs its own
    // switch as well.
    EXPECT_TRUE(sink.toasts().empty());

    DeveloperParams::toast_property_building_versions = true;
    const auto data = build(UI, items_);
    developer->flush();
    ASSERT_EQ(sink.toasts().size(), 1u);
    const auto info = data->getUi()->getBuildingInfo();
    // The number at the end is the maximum version from the building info, not the version passed
    // to build().
    EXPECT_EQ(sink.toasts()[0], "BuildingData: " + info->getName() + " (1) => MODE_POSITIONING (" +
                                    std::to_string(info->getBuildingDataMaxVersion()) + ")");

    Items items = venue_->buildingItems(kBuilding);
    items.remove(1600);
    // Both switches are still on, but without the points the display part is invalid. The count
    // must stay at 1, so an incomplete building is not announced.
    build(UI, items);
    developer->flush();
    EXPECT_EQ(sink.toasts().size(), 1u);
    developer->setTestingModuleCallback(nullptr);
    DeveloperParams::enable_toasts = false;
}

}  // namespace
}  // namespace VelnoraCpp

namespace VelnoraCpp {
namespace {

// Writes the seed corpus of the building_data fuzz target into $VELNORA_FUZZ_CORPUS_DIR: the venue's
// building items in the target's input format (see fuzz/building_data.cpp). Run by hand with
// --gtest_also_run_disabled_tests when the format or the venue changes.
TEST_F(BuildingDataTest, DISABLED_WriteFuzzSeedCorpus) {
    const char* dir = std::getenv("VELNORA_FUZZ_CORPUS_DIR");
    // Must come before the directory is used, because building a std::string from a null pointer
    // is undefined.
    ASSERT_NE(dir, nullptr);
    // The target's code table, by selector.
    const std::vector<int> codes = {1301, 1203, 1900, 1700, 301, 800, 900, 1400, 1500,
                                    1600, 1800, 2500, 480,  50,  200, 600, 7,    150};
    CalibrationProto::BuildingCalibrationHexes hexes;
    hexes.set_buildingid(kBuilding);
    auto* floor = hexes.add_floorhexes();
    floor->set_key(StandardVenue::kB1Floor0);
    floor->mutable_value()->mutable_gridparams();
    floor->mutable_value()->add_hexes()->set_xidx(2);
    Items items = venue_->buildingItems(kBuilding);
    // The venue has no code 301, and encode() dereferences the item of every code it is given, so
    // this item has to be added for the seeds that list it.
    items.set(301, bytesOf(hexes));
    // The output is the mode byte followed by one record per code: a selector byte, a three-byte
    // length and the item's bytes.
    auto encode = [&](uint8_t mode, const std::vector<int>& which, bool nullEntities) {
        std::string out(1, static_cast<char>(mode));
        for (const int code : which) {
            const std::vector<char> bytes = items.get(code)->getCharArray();
            // The selector is the code's position in `codes`, for example 3 for 1700. The search
            // has no upper bound, so each code passed in must be in that table, and reordering the
            // table changes the meaning of every seed.
            int selector = 0;
            while (codes[static_cast<size_t>(selector)] != code) ++selector;
            out.push_back(static_cast<char>(selector));
            // Writes the length with the lowest byte first: 300 bytes become 2c 01 00. Three bytes
            // can express at most 16,777,215, which is the limit for one item.
            for (int shift = 0; shift < 24; shift += 8)
                out.push_back(static_cast<char>((bytes.size() >> shift) & 0xff));
            out.append(bytes.begin(), bytes.end());
        }
        // Selector 5 is the position of code 800, the entities. The high bit marks the item as
        // null, so the record is the single byte 0x85 with no length or content after it.
        if (nullEntities) out.push_back(static_cast<char>(0x80 | 5));
        return out;
    };
    // Only the first seed carries the (large) mixed hex grid and magnetic map; the fuzzer mixes them into
    // the others.
    const std::vector<int> all = {1301, 1203, 1900, 1700, 301, 800, 900, 1400,
                                  1500, 1600, 1800, 2500, 480, 50,  200, 600};
    // Skips the first two entries, 1301 and 1203, so those two codes must stay at the front of
    // `all`. That leaves 14 of the 16 codes.
    const std::vector<int> allButGrids(all.begin() + 2, all.end());
    const struct {
        const char* name;
        uint8_t mode;
        std::vector<int> which;
        // A seed that sets this leaves 800 out of `which`, so the null record is the only one for
        // the entities.
        bool nullEntities;
    } seeds[] = {
        {"all_codes", 0x00, all, false},
        {"no_grids_newer_version_unknown_type", 0x73, allButGrids, false},
        {"display_codes_only", 0x02, {1700, 800, 900, 1400, 1500, 1600, 1800, 2500, 480}, false},
        {"positioning_without_geometry", 0x24, {1900, 50, 200, 600, 1500}, false},
        {"null_entities", 0x06, {1700, 900, 1400, 301, 600}, true},
    };
    for (const auto& seed : seeds) {
        // Binary mode keeps the bytes as they are on platforms that translate line ends. The
        // stream does not create directories, so the target directory must already exist.
        std::ofstream file(std::string(dir) + "/" + seed.name, std::ios::binary);
        const std::string bytes = encode(seed.mode, seed.which, seed.nullEntities);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Stops at the first file that cannot be written and names it, which also covers a
        // directory that could not be opened.
        ASSERT_TRUE(file.good()) << seed.name;
    }
}

}  // namespace
}  // namespace VelnoraCpp
