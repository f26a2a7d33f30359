// The positioning controllers' common base: the feasibility labels and answers, the defaults of a
// controller that overrides nothing, and the initial ellipse for a map entity the user says they are at,
// over the standard venue's building 1 with every cluster calibrated (10 m cells from (10,10)).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/service/controllers/IPositioningController.h"
#include "engine/service/controllers/LocationStateFeasibility.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {
namespace {

// Exercises the behaviour that controllers inherit, in two groups. The plain tests need no map
// data: they call the label function, a bare controller and the answer type directly. The
// InitEllipseTest group loads building 1 afresh for each test and passes one map entity to
// findInitEllipseFromNearbyEntity. It compares the result with clusters read from the loaded
// venue, so the expected variances follow the calibration instead of being written out. Its cases
// cover an entity outside the building, a polygon holding centroids, a point inside a cell, and a
// routable polygon holding no centroid.
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;

// A controller that overrides only what it must.
class BareController : public IPositioningController {
  public:
    // Every collaborator is null, so this controller suits only base methods that work without
    // them, such as the default feasibility answer.
    BareController() : IPositioningController(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {}
    bool isBeingDestroyed() const override { return false; }
    std::string getType() const override { return "BareController:"; }
};

TEST(PositioningControllerBaseTest, FeasibilityLabels) {
    // The values are plain integers so that the table can also hold numbers that name no verdict:
    // 3 and -1 fall back to the label of 0, AMBIGUOUS.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "AMBIGUOUS"}, {1, "FEASIBLE"}, {2, "NOT_FEASIBLE"}, {3, "AMBIGUOUS"}, {-1, "AMBIGUOUS"}};
    for (const auto& [value, label] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(IPositioningController::feasibilityLabel(static_cast<Feasibility>(value)), label);
    }
}

TEST(PositioningControllerBaseTest, AControllerThatOverridesNothingFindsEveryChangeFeasible) {
    BareController controller;
    // No venue is installed and no blue dot exists, yet the default is FEASIBLE. The indoor
    // controller overrides this and answers AMBIGUOUS when it has no position. The null init means
    // that the default proposes no starting place.
    const LocationStateFeasibility answer = controller.checkLocationStatusChangeFeasibility(
        std::make_shared<const LocationStatus>(1, 2, INSIDE_BUILDING));
    EXPECT_EQ(answer.feasibility, FEASIBILITY_FEASIBLE);
    EXPECT_EQ(answer.init, nullptr);
}

TEST(PositioningControllerBaseTest, AnAnswerHoldsItsOwnCopyOfTheZone) {
    EXPECT_EQ(LocationStateFeasibility(FEASIBILITY_FEASIBLE).init, nullptr);

    MercatorZone zone(1, 2, 20, 70.0, 45.0);
    const LocationStateFeasibility answer(FEASIBILITY_FEASIBLE, BUILDING_TO_BUILDING, zone);
    // The caller's zone changes after the answer was built. The answer must still read building 2
    // and x 70.0, not 5 and 1.0, so a caller may reuse or destroy its zone.
    zone.setBuildingId(5);
    zone.setX(1.0);
    ASSERT_NE(answer.init, nullptr);
    EXPECT_EQ(answer.init->data_source, BUILDING_TO_BUILDING);
    EXPECT_EQ(answer.init->zone->getBuildingId(), 2);
    EXPECT_EQ(answer.init->zone->getX(), 70.0);
}

class InitEllipseTest : public MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        venue_ = standardVenue();
        data_ = installVenueBuildingPos(*venue_, kBuilding, nullptr, true);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests and
        // the helpers below can use data_ without checking it again.
        ASSERT_NE(data_, nullptr);
    }

    std::shared_ptr<Entity> entity(int entityId) const { return data_->getEntity(entityId); }
    // The floor-0 cluster of the 10 m cell numbered k (1 to 12, row by row from (10,10)).
    std::shared_ptr<Cluster> cluster(int k) const {
        const std::shared_ptr<FloorClusters> floor =
            data_->getBuildingClusters()->getFloorClustersMap().get(kFloor0);
        // The grid has four cells to a row, so k = 4 * row + column + 1 with both counted from
        // zero. Cell 7 is row 1, column 2: x from 30 to 40, y from 20 to 30, cluster id 100007. A
        // floor without clusters gives null, which the tests assert against before reading the
        // cluster.
        return floor == nullptr ? nullptr : floor->getClusterMap().get(100000 + k);
    }
    static void expectEllipse(const IPointAccuracy& got, double x, double y, double varX, double varY,
                              double covXY) {
        // The centre is held to 1e-6 and the covariance terms to the looser 1e-3. These are EXPECT
        // checks, so one failure still reports the other values.
        EXPECT_NEAR(got.getX(), x, 1e-6);
        EXPECT_NEAR(got.getY(), y, 1e-6);
        EXPECT_NEAR(got.getVarX(), varX, 1e-3);
        EXPECT_NEAR(got.getVarY(), varY, 1e-3);
        EXPECT_NEAR(got.getCovXY(), covXY, 1e-3);
    }

    std::unique_ptr<VenueBuilder> venue_;
    // Both entity() and cluster() look things up here, so an entity and the clusters it is
    // compared with come from the same loaded building.
    std::shared_ptr<BuildingDataPos> data_;
};

TEST_F(InitEllipseTest, AnEntityOfThePropertyHasNoEllipse) {
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(StandardVenue::kPropertyId);
    // The fountain is not looked up through entity(), which searches the building's data. It comes
    // from the property data, which must already be in the manager's cache after SetUp.
    ASSERT_NE(property, nullptr);
    // The fountain stands on the property; the building's clusters take no part.
    const std::shared_ptr<Entity> fountain = property->getEntity(StandardVenue::kFountain);
    ASSERT_NE(fountain, nullptr);
    EXPECT_EQ(IPositioningController::findInitEllipseFromNearbyEntity(*fountain), nullptr);
}

TEST_F(InitEllipseTest, APolygonHoldingTwoCentroidsGetsTheFitOfThoseTwoClusters) {
    // The hall (30,28)-(50,40) holds the centroids (35,35) and (45,35) of cells 11 and 12.
    const std::shared_ptr<Entity> hall = entity(StandardVenue::b1Entity(0, StandardVenue::kB1Hall));
    const std::shared_ptr<Cluster> a = cluster(11);
    const std::shared_ptr<Cluster> b = cluster(12);
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::shared_ptr<IPointAccuracy> ellipse =
        IPositioningController::findInitEllipseFromNearbyEntity(*hall);
    ASSERT_NE(ellipse, nullptr);
    // The mixture of two equal Gaussians: the mean of the means, the mean covariance plus the spread of
    // the means about their mean.
    const double mx = (a->getX() + b->getX()) / 2.0;
    const double my = (a->getY() + b->getY()) / 2.0;
    // The product of two deviations from the mean: passing the same coordinate twice gives a
    // variance term, passing x and y gives a covariance term.
    const auto spread = [](double u, double v, double m, double n) { return ((u - m) * (v - n)); };
    // With centroids at x 35 and 45 the mean is 40 and the deviations are -5 and 5, so the spread
    // adds (25 + 25) / 2 = 25 to the average varX. Both centroids have y 35, so nothing is added
    // to varY or covXY.
    const double varX = (a->getVarX() + b->getVarX()) / 2.0 +
                        (spread(a->getX(), a->getX(), mx, mx) + spread(b->getX(), b->getX(), mx, mx)) / 2.0;
    const double varY = (a->getVarY() + b->getVarY()) / 2.0 +
                        (spread(a->getY(), a->getY(), my, my) + spread(b->getY(), b->getY(), my, my)) / 2.0;
    const double covXY = (a->getCovXY() + b->getCovXY()) / 2.0 +
                         (spread(a->getX(), a->getY(), mx, my) + spread(b->getX(), b->getY(), mx, my)) / 2.0;
    // The centre is given as literal numbers rather than as mx and my, so the test also fails if
    // the clusters themselves are not where the grid puts them.
    expectEllipse(*ellipse, 40.0, 35.0, varX, varY, covXY);
}

TEST_F(InitEllipseTest, APointInsideAClusterGetsThatCluster) {
    // The information point (35,26) lies in cell 7 (30-40, 20-30).
    const std::shared_ptr<Entity> info = entity(StandardVenue::kB1InfoPoint);
    const std::shared_ptr<Cluster> c = cluster(7);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(c, nullptr);
    // Guards the premise: with another geometry type the test would no longer cover the lookup for
    // points.
    ASSERT_EQ(info->getGeometryType(), Entity::kGeometryPoint);
    const std::shared_ptr<IPointAccuracy> ellipse =
        IPositioningController::findInitEllipseFromNearbyEntity(*info);
    ASSERT_NE(ellipse, nullptr);
    // The ellipse is centred on the cluster, not on the entity: the middle of cell 7 is (35,25),
    // while the information point is at (35,26).
    expectEllipse(*ellipse, c->getX(), c->getY(), c->getVarX(), c->getVarY(), c->getCovXY());
}

TEST_F(InitEllipseTest, ARoutablePolygonHoldingNoCentroidGetsTheClusterNearestItsNodes) {
    // The west entrance (10,23)-(11,27) holds no centroid; its node (10.5,25) is nearest to the centroid
    // (15,25) of cell 5.
    const std::shared_ptr<Entity> entrance = entity(StandardVenue::kB1Entrance);
    const std::shared_ptr<Cluster> c = cluster(5);
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(c, nullptr);
    // The nodes that the search measures from belong to a routable entity, so this premise is
    // checked before the call.
    ASSERT_TRUE(entrance->isRoutable());
    const std::shared_ptr<IPointAccuracy> ellipse =
        IPositioningController::findInitEllipseFromNearbyEntity(*entrance);
    ASSERT_NE(ellipse, nullptr);
    // From the node (10.5,25) the centroid of cell 5 is 4.5 m away. Those of cells 1 and 9, at
    // (15,15) and (15,35), are about 11 m away, so the choice does not hang on rounding.
    expectEllipse(*ellipse, c->getX(), c->getY(), c->getVarX(), c->getVarY(), c->getCovXY());
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
