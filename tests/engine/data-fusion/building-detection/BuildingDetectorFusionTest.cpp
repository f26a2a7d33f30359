/*
 * Tests how BuildingDetectorFusion attaches to its three listener bundles, what it reports on
 * construction, and how it finds the zone for a point and a floor level. The bundles are fakes
 * that record registrations, so a test can count where a detector is listed before and after its
 * lifetime. Zone look-ups run against a synthetic venue whose detection data or description is
 * installed first. Map data, parameters and current ids are global state, so the fixture resets
 * them, and a test has to set what it needs before it builds the detector.
 */
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PositionFusionListeners.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::LocationStatusRecorder;
using TestSupport::StandardVenue;

// The fusion bundle: keeps the positioning registrations.
class FakeFusionListeners : public TestSupport::PositionFusionListeners {
  public:
    // The detector leaves out a bundle that answers true, both when it registers and when it
    // unregisters.
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    // A second registration of the same listener is ignored, so a listener is in the list at most
    // once.
    void registerPositioningListener(PositioningListener* listener) override {
        MutexLock lock(mutex_);
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }
    void unRegisterPositioningListener(PositioningListener* listener) override {
        MutexLock lock(mutex_);
        // Erasing a listener that is not in the list has no effect.
        std::erase(listeners_, listener);
    }
    // The positioning listeners registered now (T is PositioningListener).
    template <typename T>
    std::vector<T*> listeners() const {
        // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
        // The return type compiles only if T is PositioningListener.
        MutexLock lock(mutex_);
        return listeners_;
    }
    // Atomic and public, so that a test can raise it at any moment, even while another thread asks
    // for it.
    std::atomic<bool> beingDestroyed{false};

  private:
    // Mutable because the const method listeners() has to lock it too.
    mutable Mutex mutex_;
    // The pointers are not owned and are only compared here, never dereferenced, so an entry may
    // outlast its listener.
    std::vector<PositioningListener*> listeners_ VL_GUARDED_BY(mutex_);
};

// The fake bundles are members of the fixture while the detectors are locals of the test bodies,
// so a detector is destroyed before the bundles it unregisters from.
class BuildingDetectorFusionTest : public TestSupport::MapDataFixture {
  protected:
    // The base fixture is set up first and torn down last, so the resets here run while its setup
    // is in place.
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The detector gets plain pointers to the fixture's bundles. Without an argument there is no
    // status listener, which suits the tests that look only at registrations or zones.
    std::unique_ptr<BuildingDetectorFusion> makeDetector(ILocationStatusChangeListener* status = nullptr) {
        return std::make_unique<BuildingDetectorFusion>(&sources_, &processing_, &fusion_, status, nullptr);
    }

    // The number of registrations of `detector` across the three bundles, one per event kind.
    size_t registrationsOf(const BuildingDetectorFusion* detector) const {
        // Each listener interface has a list of its own, so the detector is counted once per
        // interface. Fully registered it gives 3 + 5 + 1 = 9. An event kind added to the detector
        // needs a term here and a new total in the registration test.
        return countIn<IRawWifiConnectivity>(sources_, detector) +
               countIn<IThrottleStatusListener>(sources_, detector) +
               countIn<ICoreLocationEstimateIOSListener>(sources_, detector) +
               countIn<OnGpsCellularEventListener>(processing_, detector) +
               countIn<IRssSmoothWifiListener>(processing_, detector) +
               countIn<IRssSmoothBleListener>(processing_, detector) +
               countIn<OnBeaconProximityListener>(processing_, detector) +
               countIn<BleAdHocLocationListener>(processing_, detector) +
               countIn<PositioningListener>(fusion_, detector);
    }
    // How often `detector` is among the bundle's listeners of type T.
    template <typename T, typename Bundle>
    static size_t countIn(const Bundle& bundle, const BuildingDetectorFusion* detector) {
        // The template keyword is required because the type of bundle depends on a template
        // parameter; without it the < would be read as a comparison.
        const std::vector<T*> listeners = bundle.template listeners<T>();
        // The detector is converted to the interface type before the comparison, because its
        // different base classes can lie at different addresses within the object.
        return static_cast<size_t>(
            std::count(listeners.begin(), listeners.end(), static_cast<const T*>(detector)));
    }

    // Checks for null first, so a look-up that found nothing gives false and a failed expectation,
    // not a crash.
    static bool isZone(const std::shared_ptr<IZone>& zone, int propertyId, int buildingId, int floorId) {
        return zone != nullptr && zone->getPropertyId() == propertyId &&
               zone->getBuildingId() == buildingId && zone->getFloorId() == floorId;
    }

    TestSupport::HubFakeDataSources sources_;
    TestSupport::FakeProcessingListeners processing_;
    FakeFusionListeners fusion_;
};

TEST_F(BuildingDetectorFusionTest, RegistersForEveryEventKindAndUnregistersWhenDestroyed) {
    std::unique_ptr<BuildingDetectorFusion> detector = makeDetector();
    // Kept so that the lists can still be searched for this detector after it has been destroyed.
    const BuildingDetectorFusion* const address = detector.get();
    // Three with the intake, five with the processing bundle, one with the fusion bundle.
    EXPECT_EQ(registrationsOf(address), 9u);
    // The count above covers only this detector. The list sizes show in addition that nothing else
    // was registered along with it.
    EXPECT_EQ(sources_.listeners<IRawWifiConnectivity>().size(), 1u);
    EXPECT_EQ(processing_.listeners<BleAdHocLocationListener>().size(), 1u);
    EXPECT_EQ(fusion_.listeners<PositioningListener>().size(), 1u);
    detector.reset();
    EXPECT_EQ(registrationsOf(address), 0u);
}

TEST_F(BuildingDetectorFusionTest, SkipsMissingAndDyingBundles) {
    {
        // No bundle at all: nothing to register with, nothing breaks.
        BuildingDetectorFusion detector(nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(detector.isBeingDestroyed());
    }
    // Raised before the detector is built, so it does not register with the processing bundle,
    // while the other two bundles are used as usual.
    processing_.beingDestroyed.store(true);
    std::unique_ptr<BuildingDetectorFusion> detector = makeDetector();
    EXPECT_TRUE(processing_.listeners<OnGpsCellularEventListener>().empty());
    EXPECT_EQ(sources_.listeners<IThrottleStatusListener>().size(), 1u);
    EXPECT_EQ(fusion_.listeners<PositioningListener>().size(), 1u);
    // A bundle that starts being destroyed meanwhile is left alone at destruction.
    fusion_.beingDestroyed.store(true);
    const BuildingDetectorFusion* const address = detector.get();
    detector.reset();
    // Still listed, which shows that the detector did not call the bundle that was being
    // destroyed. The intake bundle was not marked, so its registration is gone.
    EXPECT_EQ(countIn<PositioningListener>(fusion_, address), 1u);
    EXPECT_EQ(countIn<IThrottleStatusListener>(sources_, address), 0u);
}

// The report needs both ids to be negative. {1, -1} and {-1, 2} give none, and neither does {0,
// -1}, so 0 counts as a real id. The status carries the ids as they were stored: -3 and -7 are not
// turned into -1.
TEST_F(BuildingDetectorFusionTest, ReportsUndeterminedAtOnceOnlyWithoutCurrentPropertyAndBuilding) {
    const struct {
        int propertyId, buildingId;
        bool reported;
    } cases[] = {
        {-1, -1, true}, {-3, -7, true}, {1, -1, false}, {-1, 2, false}, {1, 2, false}, {0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.propertyId << ", " << c.buildingId);
        // Both ids have to be stored before the detector is built, since the report is made during
        // construction.
        Current::property_id.store(c.propertyId);
        Current::building_id.store(c.buildingId);
        // Declared before the detector, so it outlives the detector that holds a pointer to it.
        LocationStatusRecorder listener;
        const std::unique_ptr<BuildingDetectorFusion> detector = makeDetector(&listener);
        // Reported during construction, on this thread: there is nothing to wait for.
        const std::vector<std::shared_ptr<const LocationStatus>> statuses = listener.statuses.all();
        ASSERT_EQ(statuses.size(), c.reported ? 1u : 0u);
        if (!c.reported) continue;
        EXPECT_EQ(statuses[0]->getPropertyId(), c.propertyId);
        EXPECT_EQ(statuses[0]->getBuildingId(), c.buildingId);
        EXPECT_EQ(statuses[0]->getLocationState(), UNDETERMINED);
        EXPECT_EQ(statuses[0]->getBuildingProb(), 0.0F);
        EXPECT_EQ(statuses[0]->init_loc, nullptr);
    }
}

// The point selects the building and the level selects the floor within it. (80, 25) at level 1
// gives the annex's first floor, while the same point at level 2 gives no zone, although the other
// building does have a second floor. Points outside both buildings and coordinates that are not
// finite give null as well.
TEST_F(BuildingDetectorFusionTest, GetZoneFindsTheBuildingAndFloorOfThePointOnTheStandardVenue) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    // Detection data is installed per building, so both calls are needed before points in either
    // building can be found. The assertions stop the test here if the venue is not in place.
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue, StandardVenue::kBuilding1));
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue, StandardVenue::kBuilding2));
    const std::unique_ptr<BuildingDetectorFusion> detector = makeDetector();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double x, y;
        int level;
        int buildingId, floorId;  // -1: no zone
    } cases[] = {
        {"atrium corridor, ground floor", 30.0, 25.0, 0, StandardVenue::kBuilding1, StandardVenue::kB1Floor0},
        {"atrium hall, first floor", 40.0, 35.0, 1, StandardVenue::kBuilding1, StandardVenue::kB1Floor1},
        {"atrium room, top floor", 12.0, 12.0, 2, StandardVenue::kBuilding1, StandardVenue::kB1Floor2},
        {"annex store, first floor", 80.0, 25.0, 1, StandardVenue::kBuilding2, StandardVenue::kB2Floor1},
        {"annex has no second floor", 80.0, 25.0, 2, -1, -1},
        {"atrium has no basement", 30.0, 25.0, -1, -1, -1},
        {"the fountain, outside both buildings", 55.0, 50.0, 0, -1, -1},
        {"between the buildings", 55.0, 20.0, 0, -1, -1},
        {"far outside the property", 500.0, -300.0, 0, -1, -1},
        {"not a number", kNaN, 25.0, 0, -1, -1},
        {"infinite", std::numeric_limits<double>::infinity(), 25.0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mercator point(c.x, c.y);
        const std::shared_ptr<IZone> zone = detector->getZone(&point, c.level);
        if (c.buildingId < 0) {
            EXPECT_EQ(zone, nullptr);
        } else {
            EXPECT_TRUE(isZone(zone, StandardVenue::kPropertyId, c.buildingId, c.floorId));
        }
    }
    // A missing point is a valid argument and gives no zone.
    EXPECT_EQ(detector->getZone(nullptr, 0), nullptr);
}

// The atrium point at level 0 is one that the previous test does find. Here only the annex data is
// installed, so the same look-up gives null and the annex is still found.
TEST_F(BuildingDetectorFusionTest, GetZoneSeesOnlyBuildingsWhoseDetectionDataAreHeld) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue, StandardVenue::kBuilding2));
    const std::unique_ptr<BuildingDetectorFusion> detector = makeDetector();
    const Mercator inAtrium(30.0, 25.0);
    const Mercator inAnnex(80.0, 25.0);
    EXPECT_EQ(detector->getZone(&inAtrium, 0), nullptr);
    EXPECT_TRUE(isZone(detector->getZone(&inAnnex, 0), StandardVenue::kPropertyId, StandardVenue::kBuilding2,
                       StandardVenue::kB2Floor0));
}

// This look-up is a static function that works from the installed venue description, so no
// detector is built and no detection data is needed. An ordinal that the building lacks (3 in
// building 2) and an unknown building (99) both give null.
TEST_F(BuildingDetectorFusionTest, FindZoneFromImdfMatchesTheFloorOrdinal) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    ASSERT_NE(TestSupport::installVenueDescription(*venue), nullptr);
    const struct {
        int buildingId, ordinal, floorId;  // -1: no zone
    } cases[] = {
        {StandardVenue::kBuilding1, 0, StandardVenue::kB1Floor0},
        {StandardVenue::kBuilding1, 2, StandardVenue::kB1Floor2},
        {StandardVenue::kBuilding2, 1, StandardVenue::kB2Floor1},
        {StandardVenue::kBuilding2, 3, -1},
        {99, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buildingId << " ordinal " << c.ordinal);
        const std::shared_ptr<IZone> zone = BuildingDetector::findZoneFromImdf(c.buildingId, c.ordinal);
        if (c.floorId < 0) {
            EXPECT_EQ(zone, nullptr);
        } else {
            EXPECT_TRUE(isZone(zone, StandardVenue::kPropertyId, c.buildingId, c.floorId));
        }
    }
}

// Look-ups from several threads at once each wait for their own answer on the detector's queue.
TEST_F(BuildingDetectorFusionTest, GetZoneFromManyThreadsGivesEachItsOwnAnswer) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue, StandardVenue::kBuilding1));
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue, StandardVenue::kBuilding2));
    const std::unique_ptr<BuildingDetectorFusion> detector = makeDetector();
    // Worker threads only count mismatches here, and the one expectation on the total runs on the
    // test's own thread after they are joined.
    std::atomic<int> wrong{0};
    std::vector<std::unique_ptr<TestSupport::Background>> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop variable t is captured by value, because it changes while the threads run. The
        // rest is captured by reference, which holds because the threads are joined before those
        // locals go out of scope.
        threads.push_back(std::make_unique<TestSupport::Background>([&, t] {
            // Even threads ask for a point in the atrium and odd ones for a point in the annex,
            // both at level 1. An answer delivered to the wrong thread therefore names the wrong
            // building and is counted. In total there are 4 x 200 = 800 look-ups.
            const bool atrium = t % 2 == 0;
            const Mercator point(atrium ? 30.0 : 80.0, 25.0);
            for (int i = 0; i < 200; ++i) {
                const std::shared_ptr<IZone> zone = detector->getZone(&point, 1);
                const bool right = atrium
                                       ? isZone(zone, 1, StandardVenue::kBuilding1, StandardVenue::kB1Floor1)
                                       : isZone(zone, 1, StandardVenue::kBuilding2, StandardVenue::kB2Floor1);
                if (!right) ++wrong;
            }
        }));
    }
    // Joined before the counter is read, so that the total includes each thread's last look-up.
    for (auto& thread : threads) EXPECT_TRUE(thread->join());
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace VelnoraCpp
