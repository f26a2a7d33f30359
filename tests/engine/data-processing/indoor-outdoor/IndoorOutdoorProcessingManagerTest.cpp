/*
 * Checks that the manager holds at most one building detector, which a loader builds on start and
 * which stop lets go, and that it answers zone look-ups and relays detector events in between. A
 * loader reaches the manager either through its constructor or through a static setter, which the
 * fixture clears before and after each test. Events run from the detector, through the listener
 * pointers it was built with, to the manager and on to the observers registered there. Two tests
 * put look-ups on other threads, because getZone may overlap with stop.
 */
#include "engine/data-processing/indoor-outdoor/IndoorOutdoorProcessingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::LocationStatusRecorder;
using TestSupport::NearbyRecorder;
using TestSupport::StandardVenue;

// A detector that decides nothing: it answers zone look-ups as the base does, counts the live instances
// and keeps the listeners it was given so that a test can report through them.
class FakeDetector : public BuildingDetector {
  public:
    // Hands the base only the two listeners, which the accessors below read back. The live count
    // rises here and falls in the destructor, so a test can tell whether a detector still exists
    // without touching the object.
    FakeDetector(ILocationStatusChangeListener* status, INearbyPropertiesBuildingsListener* nearby,
                 std::atomic<int>* alive)
        : BuildingDetector(nullptr, nullptr, nullptr, status, nearby), alive_(alive) {
        ++*alive_;
    }
    // Also runs when the object is deleted as a BuildingDetector, since the base destructor is
    // virtual. The count drops last: whoever sees it fall knows that the queue was stopped and the
    // thread id written.
    ~FakeDetector() override {
        executor_.stopAndEmptyQueue(false);
        if (destroyedOn != nullptr) *destroyedOn = std::this_thread::get_id();
        --*alive_;
    }
    SerialExecutionQueue* getExecutor() override { return &executor_; }
    ILocationStatusChangeListener* statusListener() const { return locationStatusListener_; }
    INearbyPropertiesBuildingsListener* nearbyListener() const { return nearbyPropertiesBuildingsListener_; }

    // Where the destructor writes the id of the thread that runs it, when set.
    std::thread::id* destroyedOn = nullptr;

  private:
    // Points at the fixture's counter, not owned, so the fixture must outlive every detector.
    std::atomic<int>* const alive_;
    SerialExecutionQueue executor_{"FakeDetector:"};
};

// A fake detector whose zone look-up waits until the test lets it go.
class BlockingDetector : public FakeDetector {
  public:
    using FakeDetector::FakeDetector;
    // Tells the test that a look-up is inside the detector, then holds it there. The wait is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed wait is reported and the look-up still goes on to the base answer.
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) override {
        entered.open();
        EXPECT_TRUE(release.wait());
        return FakeDetector::getZone(point, level);
    }
    // Opened by the look-up and waited on by the test; the gate below works the other way round.
    TestSupport::Gate entered;
    TestSupport::Gate release;
};

// Shared ground for the tests: map data from the base fixture, cleared global state, and a loader
// whose counters show how many detectors were built and how many still live.
class IndoorOutdoorProcessingManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        // The loader is static and so shared by every manager in the process. Without this, one
        // left by an earlier test could give a detector to the case that expects none to be
        // installed.
        IndoorOutdoorProcessingManager::setBuildingDetectorLoader(nullptr);
    }
    void TearDown() override {
        IndoorOutdoorProcessingManager::setBuildingDetectorLoader(nullptr);
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // A loader of fake detectors that counts its calls and remembers the last detector it built.
    BuildingDetectorLoader fakeLoader() {
        // The lambda keeps a pointer to the fixture, so a manager that holds it must not outlive
        // the fixture; the tests meet this by making their managers local variables.
        return [this](IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*,
                      ILocationStatusChangeListener* status, INearbyPropertiesBuildingsListener* nearby) {
            ++loads_;
            auto detector = std::make_unique<FakeDetector>(status, nearby, &alive_);
            // Borrowed from the unique_ptr that is handed over next, so it is valid only while the
            // manager keeps this detector; after a stop it must not be followed.
            last_ = detector.get();
            return std::unique_ptr<BuildingDetector>(std::move(detector));
        };
    }

    // The standard venue's two buildings with their detection data, as the map-data manager holds them.
    void seedVenue() {
        venue_ = TestSupport::standardVenue();
        // A failing ASSERT here leaves only this helper, not the test that called it; the failure
        // is still recorded.
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, StandardVenue::kBuilding1));
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, StandardVenue::kBuilding2));
    }

    // The null check comes first, so a missing zone gives false and a failed expectation instead
    // of a crash.
    static bool isZone(const std::shared_ptr<IZone>& zone, int propertyId, int buildingId, int floorId) {
        return zone != nullptr && zone->getPropertyId() == propertyId &&
               zone->getBuildingId() == buildingId && zone->getFloorId() == floorId;
    }

    // Loads only ever grow, while the live count below goes up and down; together they tell a kept
    // detector from one that was replaced.
    std::atomic<int> loads_{0};
    std::atomic<int> alive_{0};
    FakeDetector* last_ = nullptr;
    // Null until seedVenue runs; tests that ask for no zones leave it so.
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(IndoorOutdoorProcessingManagerTest, TwoStartsCreateOneDetectorAndStopReleasesIt) {
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    EXPECT_TRUE(manager.start());
    FakeDetector* first = last_;
    EXPECT_TRUE(manager.start());
    EXPECT_EQ(loads_.load(), 1);
    EXPECT_EQ(alive_.load(), 1);
    EXPECT_EQ(last_, first);
    EXPECT_TRUE(manager.stop());
    EXPECT_EQ(alive_.load(), 0);
    // Stopping an idle manager only empties the queue.
    EXPECT_TRUE(manager.stop());
    // Still one load: neither the second start nor the stop of an idle manager called the loader.
    EXPECT_EQ(loads_.load(), 1);
}

TEST_F(IndoorOutdoorProcessingManagerTest, TheDetectorGetsTheManagerAsBothListeners) {
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    ASSERT_TRUE(manager.start());
    // The manager has both interfaces as bases, and each base may sit at its own address, so the
    // casts compare the pointer to the matching part of the object.
    EXPECT_EQ(last_->statusListener(), static_cast<ILocationStatusChangeListener*>(&manager));
    EXPECT_EQ(last_->nearbyListener(), static_cast<INearbyPropertiesBuildingsListener*>(&manager));
}

TEST_F(IndoorOutdoorProcessingManagerTest, ApplyConfigStartsAndStopsWithTheIndoorOutdoorSwitch) {
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    const std::unique_ptr<DataProcessingConfig> on =
        DataProcessingConfig::Builder().setProcessIndoorOutdoor(true).build();
    const std::unique_ptr<DataProcessingConfig> off =
        DataProcessingConfig::Builder().setProcessIndoorOutdoor(false).build();

    EXPECT_TRUE(manager.applyConfig(on.get()));
    EXPECT_EQ(alive_.load(), 1);
    EXPECT_TRUE(manager.applyConfig(off.get()));
    EXPECT_EQ(alive_.load(), 0);
    EXPECT_TRUE(manager.applyConfig(on.get()));
    EXPECT_EQ(alive_.load(), 1);
    EXPECT_TRUE(manager.applyConfig(nullptr));
    EXPECT_EQ(alive_.load(), 0);
    // Four configurations but two loads: each switch from stopped to on builds a fresh detector,
    // and neither the off nor the null configuration builds one.
    EXPECT_EQ(loads_.load(), 2);
}

// Each case pairs a loader for the constructor with one for the static setter. The first two show
// that a constructor loader is used although none is installed; the last two pass an empty one, so
// the manager falls back to the installed loader or reports that there is none. An exception from
// the loader must not escape start: it becomes a false result with its text in the log.
TEST_F(IndoorOutdoorProcessingManagerTest, AFailedCreationMakesStartReturnFalse) {
    const struct {
        const char* name;
        BuildingDetectorLoader constructorLoader;
        BuildingDetectorLoader installedLoader;
        const char* logLine;
    } cases[] = {
        {"the loader gives no detector",
         [](IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*,
            ILocationStatusChangeListener*,
            INearbyPropertiesBuildingsListener*) { return std::unique_ptr<BuildingDetector>(); },
         nullptr, "no building detector could be created"},
        {"the loader throws",
         [](IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*,
            ILocationStatusChangeListener*,
            INearbyPropertiesBuildingsListener*) -> std::unique_ptr<BuildingDetector> {
             throw std::runtime_error("detector construction failed");
         },
         nullptr, "detector construction failed"},
        {"no loader is installed", nullptr, nullptr, "no building detector loader is installed"},
        {"the installed loader gives no detector", nullptr,
         [](IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*,
            ILocationStatusChangeListener*,
            INearbyPropertiesBuildingsListener*) { return std::unique_ptr<BuildingDetector>(); },
         "the loader gave no detector"},
    };
    // With the venue in place, the null zone checked below comes from the missing detector and not
    // from missing map data: this same point gives a building 1 zone once a detector runs.
    seedVenue();
    const Mercator inBuilding1(30.0, 25.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndoorOutdoorProcessingManager::setBuildingDetectorLoader(c.installedLoader);
        IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, c.constructorLoader);
        testing::internal::CaptureStdout();
        // The result is kept and checked only after the capture ends, because gtest prints
        // failures to stdout and they would otherwise land in the captured text. The second start
        // lies outside the capture, so the count of one covers a single attempt.
        const bool started = manager.start();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(started);
        EXPECT_EQ(TestSupport::countOf(log, c.logLine), 1u) << log;
        EXPECT_EQ(manager.getZone(&inBuilding1, 0), nullptr);
        // A later start tries again.
        EXPECT_FALSE(manager.start());
    }
}

TEST_F(IndoorOutdoorProcessingManagerTest, GetZoneIsNullBeforeStartAndAfterStop) {
    seedVenue();
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    const Mercator inBuilding1(30.0, 25.0);
    // The same point and level are asked three times, and only the answer between start and stop
    // is a zone, so the running state alone makes the difference.
    EXPECT_EQ(manager.getZone(&inBuilding1, 1), nullptr);
    ASSERT_TRUE(manager.start());
    EXPECT_TRUE(isZone(manager.getZone(&inBuilding1, 1), StandardVenue::kPropertyId,
                       StandardVenue::kBuilding1, StandardVenue::kB1Floor1));
    manager.stop();
    EXPECT_EQ(manager.getZone(&inBuilding1, 1), nullptr);
}

// A look-up that is running when processing stops keeps its detector alive until it returns; the
// detector is then destroyed on the look-up's thread, and the manager holds none any more.
TEST_F(IndoorOutdoorProcessingManagerTest, ALookUpRunningDuringStopKeepsItsDetectorUntilItReturns) {
    seedVenue();
    BlockingDetector* blocking = nullptr;
    // Declared before the manager, and so destroyed after it: the detector's destructor writes
    // here, even if the manager is the one to destroy it.
    std::thread::id destroyedOn;
    IndoorOutdoorProcessingManager manager(
        nullptr, nullptr, nullptr,
        [&](IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*,
            ILocationStatusChangeListener* status, INearbyPropertiesBuildingsListener* nearby) {
            auto detector = std::make_unique<BlockingDetector>(status, nearby, &alive_);
            detector->destroyedOn = &destroyedOn;
            blocking = detector.get();
            return std::unique_ptr<BuildingDetector>(std::move(detector));
        });
    ASSERT_TRUE(manager.start());
    // Both are written on the reader's thread and read here only after the join, which makes the
    // plain variables free of races.
    std::shared_ptr<IZone> zone;
    std::thread::id readerThread;
    TestSupport::Background reader([&] {
        readerThread = std::this_thread::get_id();
        const Mercator inBuilding1(30.0, 25.0);
        zone = manager.getZone(&inBuilding1, 0);
    });
    // Without this wait, stop could run before the look-up had reached the detector, and the
    // reader would get null instead of overlapping with the stop.
    ASSERT_TRUE(blocking->entered.wait());
    // This has to return while the look-up is still held, since the gate that frees it opens only
    // further down; a stop that waited for running look-ups would block here.
    EXPECT_TRUE(manager.stop());
    EXPECT_EQ(alive_.load(), 1);
    const Mercator inBuilding1(30.0, 25.0);
    // Also shows that a new look-up no longer reaches the old detector, which would hold it at the
    // closed gate.
    EXPECT_EQ(manager.getZone(&inBuilding1, 0), nullptr);

    blocking->release.open();
    ASSERT_TRUE(reader.join());
    EXPECT_EQ(alive_.load(), 0);
    EXPECT_EQ(destroyedOn, readerThread);
    // The zone is still usable after its detector is gone, as the caller shares its ownership.
    EXPECT_TRUE(
        isZone(zone, StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0));
}

TEST_F(IndoorOutdoorProcessingManagerTest, NearbyEventsReachEveryListenerWithTheSameList) {
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    NearbyRecorder first;
    NearbyRecorder second;
    // The cast picks the registration for nearby listeners; the manager takes status listeners
    // under the same method name.
    manager.registerObserver(static_cast<INearbyPropertiesBuildingsListener*>(&first));
    manager.registerObserver(static_cast<INearbyPropertiesBuildingsListener*>(&second));
    ASSERT_TRUE(manager.start());
    INearbyPropertiesBuildingsListener* nearby = last_->nearbyListener();

    const auto properties = std::make_shared<std::vector<int>>(std::vector<int>{1});
    const auto buildings = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    const auto gone = std::make_shared<std::vector<int>>();  // empty, and still broadcast
    nearby->addNearbyProperties(properties);
    nearby->addNearbyBuildings(buildings);
    nearby->removeNearbyBuildings(gone);
    nearby->removeNearbyProperties(properties);

    // Lists the calls in the order made above. Each recorder is read without any wait, so the
    // relay has to be finished when the detector's call returns.
    const std::vector<std::pair<std::string, std::shared_ptr<std::vector<int>>>> expected = {
        {"addNearbyProperties", properties},
        {"addNearbyBuildings", buildings},
        {"removeNearbyBuildings", gone},
        {"removeNearbyProperties", properties},
    };
    for (const NearbyRecorder* recorder : {&first, &second}) {
        const std::vector<NearbyRecorder::Call> calls = recorder->calls.all();
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(expected[i].first);
            EXPECT_EQ(calls[i].name, expected[i].first);
            EXPECT_EQ(calls[i].ids, expected[i].second);  // the very same list object
        }
    }
}

TEST_F(IndoorOutdoorProcessingManagerTest, StatusesAreRelayedAndNotReplayedToLaterListeners) {
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr, fakeLoader());
    LocationStatusRecorder early;
    manager.registerObserver(static_cast<ILocationStatusChangeListener*>(&early));
    ASSERT_TRUE(manager.start());
    const auto status = std::make_shared<const LocationStatus>(1, 2, INSIDE_BUILDING, 0.75F);
    last_->statusListener()->onLocationStatusChange(status);

    LocationStatusRecorder late;
    manager.registerObserver(static_cast<ILocationStatusChangeListener*>(&late));
    // Comparing shared_ptrs compares addresses, so the listener must have received the very object
    // the detector reported, not an equal copy.
    EXPECT_EQ(early.statuses.all(), std::vector<std::shared_ptr<const LocationStatus>>{status});
    EXPECT_EQ(late.statuses.size(), 0u);
}

// With the real detector: no current property or building gives an undetermined status before `start`
// returns, and again from the fresh detector of a new start.
TEST_F(IndoorOutdoorProcessingManagerTest,
       WithNoCurrentIdsEachNewDetectorReportsUndeterminedBeforeStartReturns) {
    // The three-argument constructor below is given no loader of its own, so the detector comes
    // from this installed one.
    IndoorOutdoorProcessingManager::setBuildingDetectorLoader(&BuildingDetectorFusion::create);
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr);
    LocationStatusRecorder listener;
    // Registration has to come before start: the status is sent during start and is not replayed
    // to listeners that join later.
    manager.registerObserver(static_cast<ILocationStatusChangeListener*>(&listener));

    ASSERT_TRUE(manager.start());
    ASSERT_EQ(listener.statuses.size(), 1u);
    // A second start keeps the detector: nothing new is reported.
    ASSERT_TRUE(manager.start());
    EXPECT_EQ(listener.statuses.size(), 1u);
    manager.stop();
    ASSERT_TRUE(manager.start());
    const std::vector<std::shared_ptr<const LocationStatus>> statuses = listener.statuses.all();
    ASSERT_EQ(statuses.size(), 2u);
    for (const std::shared_ptr<const LocationStatus>& status : statuses) {
        // The state must have been set explicitly: identifiers of -1 and -1 alone would give
        // OUTSIDE_PROPERTY, as the LocationStatus tests show.
        EXPECT_EQ(status->getLocationState(), UNDETERMINED);
        EXPECT_EQ(status->getPropertyId(), -1);
        EXPECT_EQ(status->getBuildingId(), -1);
        EXPECT_EQ(status->getBuildingProb(), 0.0F);
        EXPECT_EQ(status->init_loc, nullptr);
    }
    // Different objects, so the second start sent a report of its own instead of the first one
    // again.
    EXPECT_NE(statuses[0], statuses[1]);
}

// Zone look-ups from several threads while processing starts and stops over and over: every answer is
// either null or the right zone, and the ThreadSanitizer build sees no race on the detector.
TEST_F(IndoorOutdoorProcessingManagerTest, GetZoneRacingStopIsClean) {
    seedVenue();
    IndoorOutdoorProcessingManager::setBuildingDetectorLoader(&BuildingDetectorFusion::create);
    IndoorOutdoorProcessingManager manager(nullptr, nullptr, nullptr);
    constexpr int kReaders = 4;
    std::atomic<bool> done{false};
    // Readers only count here and the main thread checks the totals after joining them, so one
    // wrong zone in any round fails the test.
    std::atomic<int> wrong{0};
    std::atomic<int> answered{0};
    std::vector<std::unique_ptr<TestSupport::Background>> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.push_back(std::make_unique<TestSupport::Background>([&] {
            const Mercator inBuilding2(80.0, 20.0);
            while (!done.load()) {
                const std::shared_ptr<IZone> zone = manager.getZone(&inBuilding2, 1);
                // Null is a valid answer whenever the look-up falls between a stop and the next
                // start, so the reader simply asks again.
                if (zone == nullptr) continue;
                ++answered;
                if (!isZone(zone, StandardVenue::kPropertyId, StandardVenue::kBuilding2,
                            StandardVenue::kB2Floor1))
                    ++wrong;
            }
        }));
    }
    // The answer count is never reset: round 0 waits for 1 answer and round 39 for 40, and a round
    // already ahead goes straight on to stop. The result of the wait is ignored, so a slow machine
    // that gets no answer in time loses some overlap but does not fail.
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(manager.start());
        // Let the readers reach the running detector now and then.
        TestSupport::waitUntil([&] { return answered.load() > round; }, std::chrono::milliseconds(200));
        manager.stop();
    }
    // Has to come before the joins, as the readers loop until they see it.
    done.store(true);
    for (auto& reader : readers) EXPECT_TRUE(reader->join());
    EXPECT_EQ(wrong.load(), 0);
    // Guards against an empty pass: if every look-up had returned null, the count of wrong zones
    // would be 0 as well.
    EXPECT_GT(answered.load(), 0);
    EXPECT_EQ(manager.getZone(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
