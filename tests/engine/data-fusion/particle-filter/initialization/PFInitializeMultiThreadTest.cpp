/*
 * Runs the particle initializer over a synthetic venue and checks the particle list it returns,
 * the weights, offsets and ids in it, the log line that sums up a run, and the record of the last
 * init. The fixture resets process-wide settings, fixes the random seed and installs building and
 * property data before a filter is built. Tests then keep a local filter alive while they call its
 * initializer directly through initializer_. Expected values come from fixed bounds, from a manual
 * clock that makes start times exact, or from a second run with the same seed.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFStrategyDoubles.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FilterRecords;
using TestSupport::StandardVenue;
using Initializer = PFInitializeMultiThread<ParticleMaxProb>;

// The float nearest to 2 pi, used as the exclusive upper bound of stored heading offsets, which
// lie in [0, 2 pi).
constexpr float kTwoPi = 6.2831855F;

// The corridor of building 1, floor 0, and a Gaussian about it wide enough to reach rooms, stores, the
// hall and the floor's walls and furniture.
PointAccuracy corridorArea(float variance = 16.0F) {
    // The same variance goes to both axes with no covariance, so the isolines are circles. The
    // default 16 is a standard deviation of 4; tests that need their full count pass 1 or 2 to
    // keep the draws on the open corridor.
    return PointAccuracy(30.0, 25.0, variance, variance, 0.0F);
}

// A test has to hold the filter returned by makeFilter in a local even if it does not use it
// otherwise, because that filter owns the object behind initializer_. The local dies before the
// fixture's members, so records_ outlives the filter that was built on it.
class PFInitializeMultiThreadTest : public TestSupport::MapDataFixture {
  protected:
    // The order matters: settings, weights and the seed are process-wide and are brought to a
    // known state first, then the venue is built and its property and buildings are put into the
    // map data that the validity checks look up.
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        ParticleMaxProb::getWeights().reset();
        RandomSeed::fixForTesting(1717);
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
        for (int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            MapDataManager::getInstance()->putBuildingData(
                building, std::make_shared<InitBuildingDataUiDetectPos>(
                              building, venue_->buildingItems(building), 3, nullptr));
        }
        // Fails here if the map data did not arrive. Without it, a missing building would show up
        // later as empty particle sets that look like a placement error.
        ASSERT_NE(MapDataManager::getInstance()->getCachedBuildingDataPos(StandardVenue::kBuilding1),
                  nullptr);
        ASSERT_NE(MapDataManager::getInstance()->getCachedPropertyData(StandardVenue::kPropertyId), nullptr);
    }
    // Tests write Current::device_type, the throttle mode and Current::thread_limit without
    // restoring them, and leave that to the reset here. The seed is handed back with nullopt so
    // that a fixed value does not carry over into other suites.
    void TearDown() override {
        RandomSeed::fixForTesting(std::nullopt);
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // A filter whose initializer is a PFInitializeMultiThread of `threads` threads (kept in initializer_).
    std::unique_ptr<TestSupport::Filter> makeFilter(int32_t threads = 1, int32_t target = 200) {
        return makeFilter(std::make_unique<Initializer>(threads), target);
    }
    // The raw pointer has to be taken before the move, since the unique_ptr is empty afterwards. A
    // second call points initializer_ at the new object, so it refers to the latest filter's
    // initializer and is valid just as long as that filter lives.
    std::unique_ptr<TestSupport::Filter> makeFilter(std::unique_ptr<Initializer> initializer,
                                                    int32_t target) {
        initializer_ = initializer.get();
        return TestSupport::makeFilterWithDoubles(records_, target, std::move(initializer));
    }

    // Calls the initializer itself and not the filter's init, so a test sees the returned list,
    // including its size and order. The count is passed here and is independent of the target the
    // filter was made with.
    BaseParticle::Particles initOnFloor0(int32_t count, ParticleProbType type, const IPointAccuracy& area,
                                         const std::optional<HeadingData>& heading = std::nullopt) {
        return initializer_->onParticleInitialization(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                      StandardVenue::kB1Floor0, count, type, area, heading);
    }

    // The reference points into the particle and does not share ownership, so the list that holds
    // the particle must stay alive while it is used.
    static const ParticleMaxProb& asMaxProb(const BaseParticle::Ptr& particle) {
        const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(particle.get());
        EXPECT_NE(maxProb, nullptr);
        return *maxProb;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    FilterRecords records_;
    // Not owned; null until makeFilter has run.
    Initializer* initializer_ = nullptr;
};

// Fails the second and fourth particle it is asked for and keeps the others it made, in call order.
class FailingSlotsInitializer : public Initializer {
  public:
    // One thread makes the call number equal to the slot number, and lets calls_ and made be
    // written without a lock.
    FailingSlotsInitializer() : Initializer(1) {}

    std::shared_ptr<BaseParticle> createParticle(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 GenerateParticleParams& params, ParticleProbType type,
                                                 GenerateParticleParams::Type kind, double time_ms,
                                                 const std::optional<HeadingData>& heading) override {
        // The count starts at 0, so calls 1 and 3 are the second and fourth particle.
        const int call = calls_++;
        if (call == 1 || call == 3) {
            made.push_back(nullptr);
            return nullptr;
        }
        made.push_back(Initializer::createParticle(propertyId, buildingId, floorId, params, type, kind,
                                                   time_ms, heading));
        return made.back();
    }

    // Failed calls are stored as null too, so the index here is the slot number: made[4] is the
    // particle of slot 4 whatever failed before it.
    std::vector<std::shared_ptr<BaseParticle>> made;

  private:
    int calls_ = 0;
};

// Checks how the gaps are closed. The slots start as p0, null, p2, null, p4, and the result has to
// be p0, p4, p2. An erase that keeps the order would give p0, p2, p4 and fail, so the comparison
// is by pointer and position.
TEST_F(PFInitializeMultiThreadTest, FailedSlotsAreRemovedBySwappingTheLastIntoThem) {
    auto initializer = std::make_unique<FailingSlotsInitializer>();
    FailingSlotsInitializer* failing = initializer.get();
    const auto filter = makeFilter(std::move(initializer), 5);

    // The summary line is written to standard output, so the capture has to start before the init
    // and end before the assertions print anything.
    testing::internal::CaptureStdout();
    const BaseParticle::Particles particles = initOnFloor0(5, ParticleProbType::RSS_WIFI, corridorArea(1.0F));
    const std::string log = testing::internal::GetCapturedStdout();

    // One thread: the slots are made in order 0..4. Slot 3 takes slot 4's particle, then slot 1 takes it.
    ASSERT_EQ(failing->made.size(), 5u);
    // The slots that were not failed on purpose must have found a valid point. A real failure
    // among them would change which particle is swapped where, and the expected list below would
    // mean nothing.
    ASSERT_NE(failing->made[0], nullptr);
    ASSERT_NE(failing->made[2], nullptr);
    ASSERT_NE(failing->made[4], nullptr);
    EXPECT_EQ(particles, (BaseParticle::Particles{failing->made[0], failing->made[4], failing->made[2]}));
    EXPECT_EQ(TestSupport::countOf(log, "TargetNumParticles: 5, TotNumFailed: 2, TotNumSucceed: 3"), 1u)
        << log;
}

// The area has variances 9 and 0.5, so its 0.95 isoline reaches about 7.3 along x and 1.7 along y
// (2.45 standard deviations). That keeps the whole ellipse on the corridor, and no slot is lost to
// a wall.
TEST_F(PFInitializeMultiThreadTest, EachTypePlacesItsParticlesInsideItsIsoline) {
    const auto filter = makeFilter();
    struct Case {
        ParticleProbType type;
        float level;
    };
    const Case cases[] = {
        {ParticleProbType::GPS, 0.95F},
        {ParticleProbType::BEACON_PROXIMITY, 0.95F},
        {ParticleProbType::AP_HAND_OFF, 0.95F},
        {ParticleProbType::RSS_WIFI, 0.68F},
        {ParticleProbType::WIFI_CONNECTIVITY, 0.68F},
        {ParticleProbType::INIT, 0.68F},
        {ParticleProbType::IMDF_WIFI, 0.68F},
        {ParticleProbType::MagneticRelative, 0.68F},
    };
    // A narrow Gaussian along the corridor, so that its isolines lie on open floor.
    const PointAccuracy area(30.0, 25.0, 9.0F, 0.5F, 0.0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(c.type));
        // The table is indexed by the enum value of the type. Checking it as well as the points
        // shows that the level comes from the table and that the draws respect it.
        EXPECT_FLOAT_EQ(initializer_->getIsolineToInit()[static_cast<size_t>(c.type)], c.level);
        const BaseParticle::Particles particles = initOnFloor0(200, c.type, area);
        ASSERT_EQ(particles.size(), 200u);
        // Counting points beyond the 0.68 isoline tells the two levels apart; being inside 0.95
        // alone would also hold for a set drawn at 0.68.
        int outside68 = 0;
        for (const auto& particle : particles) {
            EXPECT_TRUE(GaussianCalc::isWithinIsoline(*particle, area, c.level));
            if (!GaussianCalc::isWithinIsoline(*particle, area, 0.68F)) ++outside68;
        }
        // About a third of the 0.95 ring lies between the two isolines.
        if (c.level > 0.9F) {
            // A Gaussian cut at 0.95 leaves 0.27 / 0.95, or about 28 %, beyond 0.68. That is some
            // 57 of 200, so a bound of 20 is far from chance.
            EXPECT_GT(outside68, 20);
        } else {
            EXPECT_EQ(outside68, 0);
        }
    }
}

// The areas overlap obstacles on purpose, so a share of the raw draws is invalid and the
// initializer has to reject them. The filter's own isPointLocationValid is the judge, called with
// the same building and floor as the init.
TEST_F(PFInitializeMultiThreadTest, EveryParticleStandsWhereTheFilterAllowsIt) {
    const auto filter = makeFilter();
    // Building and floor of -1 ask for a placement at property level, outside a building.
    struct Case {
        const char* name;
        int32_t buildingId;
        int32_t floorId;
        PointAccuracy area;
    };
    // Wide Gaussians over walls, furniture, rooms, the floor opening and (outdoors) the buildings.
    const Case cases[] = {
        {"building 1 floor 0", StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
         PointAccuracy(35, 30, 60, 60, 0)},
        {"building 1 floor 1 around the opening", StandardVenue::kBuilding1, StandardVenue::kB1Floor1,
         PointAccuracy(41, 34, 25, 25, 0)},
        {"building 2 floor 0", StandardVenue::kBuilding2, StandardVenue::kB2Floor0,
         PointAccuracy(70, 15, 30, 30, 0)},
        {"property level", -1, -1, PointAccuracy(50, 10, 100, 100, 0)},
        {"property level, building 12 floor 0", 12, 0, PointAccuracy(55, 45, 60, 60, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BaseParticle::Particles particles =
            initializer_->onParticleInitialization(StandardVenue::kPropertyId, c.buildingId, c.floorId, 300,
                                                   ParticleProbType::GPS, c.area, std::nullopt);
        // A slot may end without a valid point and is then removed, so the count can fall short of
        // 300. The lower bound makes sure the loop below has a real set to look at.
        EXPECT_GT(particles.size(), 250u);
        for (const auto& particle : particles) {
            ASSERT_NE(particle, nullptr);
            EXPECT_TRUE(
                filter->isPointLocationValid(StandardVenue::kPropertyId, c.buildingId, c.floorId, *particle))
                << particle->getX() << ", " << particle->getY();
        }
    }
}

// A new particle's log weight is -log(N), where N depends on the device and its throttling and not
// on the number asked for. For N = 2000 that is about -7.60, for 1500 about -7.31 and for 1000
// about -6.91, although each case asks for 40.
TEST_F(PFInitializeMultiThreadTest, InitialParticlesStartWithAnEqualShareOfTheDevicesParticleCount) {
    const auto filter = makeFilter();
    struct Case {
        const char* name;
        int32_t deviceType;
        ThrottleMode throttle;
        float logProb;
    };
    // The throttle mode counts for device type 1 only: type 0 with THROTTLED still gets 2000. An
    // unknown mode is treated like a throttled one.
    const Case cases[] = {
        {"iOS", 2, UNTHROTTLED_SCANS, -std::log(2000.0F)},
        {"Android, throttled", 1, THROTTLED, -std::log(1500.0F)},
        {"Android, throttling unknown", 1, UNKNOWN_THROTTLE, -std::log(1500.0F)},
        {"Android, unthrottled", 1, UNTHROTTLED_SYSTEM, -std::log(1000.0F)},
        {"device not set", 0, THROTTLED, -std::log(2000.0F)},
    };
    // The clock stands still between calls to advance, which is why the creation and init times
    // below can be compared for equality.
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = TimeHelper::unixTime_ms();
        // One initializer serves the five cases, so the device settings must take effect at each
        // init and not when the initializer is built.
        Current::device_type = c.deviceType;
        Current::setWifiThrottleMode(c.throttle);
        // Whatever number the call asks for.
        const BaseParticle::Particles particles =
            initOnFloor0(40, ParticleProbType::RSS_WIFI, corridorArea(2.0F));
        ASSERT_EQ(particles.size(), 40u);
        for (const auto& particle : particles) {
            const ParticleMaxProb& p = asMaxProb(particle);
            EXPECT_FLOAT_EQ(p.getLogProbByProbType(ParticleProbType::RSS_WIFI)->get(), c.logProb);
            EXPECT_EQ(p.getMaxProbType(), ParticleProbType::RSS_WIFI);
            EXPECT_TRUE(p.getRelativeLogProbs().empty());
            EXPECT_FLOAT_EQ(p.getLogProb().get(), c.logProb);  // one type: its whole weight
            EXPECT_EQ(p.getCreatedAt(), start);
            // An injection record belongs to particles made later by an injector; one from an
            // initialisation has none.
            EXPECT_EQ(p.getInjectionInfo(), nullptr);
            EXPECT_GE(p.getHeadingOffset(), 0.0F);
            EXPECT_LT(p.getHeadingOffset(), kTwoPi);
            EXPECT_GE(p.getStepLengthSCF(), 0.6F);
            EXPECT_LE(p.getStepLengthSCF(), 1.0F);
        }
        // The start time on the engine clock.
        EXPECT_EQ(initializer_->getLastInitTime_ms(), start);
        // Moves time on between cases, so a start time kept from an earlier init would be noticed.
        clock.advance(std::chrono::seconds(1));
    }
    // The clock has advanced five times by now, but the fifth init ran before the fifth advance,
    // so the last start is 4000 ms after the first.
    EXPECT_EQ(initializer_->getLastInitTime_ms(), TestSupport::kManualStartUnix_ms + 4000.0);
    EXPECT_EQ(initializer_->getLastInitProbType(), ParticleProbType::RSS_WIFI);
}

// A failed init must not overwrite the time and type of the last one that placed particles. A
// successful RSS_WIFI init sets the record, then GPS inits around (900, -700) fail and the record
// has to stay as it was.
TEST_F(PFInitializeMultiThreadTest, AnEllipseOutsideTheVenuePlacesNothingAndKeepsTheLastInit) {
    const auto filter = makeFilter(1, 20);
    // Before any initialisation.
    EXPECT_EQ(initializer_->getLastInitTime_ms(), 0.0);
    // INIT can also be passed to an init as a type, so it is the time of 0 that tells that none
    // has happened yet.
    EXPECT_EQ(initializer_->getLastInitProbType(), ParticleProbType::INIT);

    ManualClock clock(TestSupport::kManualStartUnix_ms);
    ASSERT_EQ(initOnFloor0(20, ParticleProbType::RSS_WIFI, corridorArea()).size(), 20u);
    // Without this step a failed init that wrote the current time would store the same value and
    // pass unnoticed.
    clock.advance(std::chrono::seconds(30));

    struct Case {
        const char* name;
        int32_t buildingId;
        int32_t floorId;
    };
    const Case cases[] = {{"building floor", StandardVenue::kBuilding1, StandardVenue::kB1Floor0},
                          {"property level", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const BaseParticle::Particles particles = initializer_->onParticleInitialization(
            StandardVenue::kPropertyId, c.buildingId, c.floorId, 20, ParticleProbType::GPS,
            PointAccuracy(900, -700, 25, 25, 0), std::nullopt);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(particles.empty());
        EXPECT_EQ(TestSupport::countOf(log, "TargetNumParticles: 20, TotNumFailed: 20, TotNumSucceed: 0"), 1u)
            << log;
        // The line that reports a new last init must be missing, which matches the unchanged
        // record checked next.
        EXPECT_EQ(TestSupport::countOf(log, "last init ="), 0u);
        EXPECT_EQ(initializer_->getLastInitTime_ms(), TestSupport::kManualStartUnix_ms);
        EXPECT_EQ(initializer_->getLastInitProbType(), ParticleProbType::RSS_WIFI);
    }

    // Through the filter: the init fails and the previous set is gone.
    EXPECT_FALSE(filter->init(StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                              DataSources::GPS, PointAccuracy(900, -700, 25, 25, 0), std::nullopt));
    EXPECT_TRUE(filter->getParticles().empty());
}

// The draws must depend on the seed and the slot, not on which thread fills a slot or when.
// Otherwise a recorded run could not be repeated on a machine with another thread count.
TEST_F(PFInitializeMultiThreadTest, AFixedSeedGivesTheSameSetWhateverTheThreadCount) {
    // Values are copied out because the particles come from a different filter in each run and
    // cannot be compared by pointer.
    struct Snapshot {
        double x, y;
        float offset, scf;
        uint32_t id;
    };
    // Each run starts from the same seed and a new filter, so nothing drawn by the previous run
    // shifts the sequence. The thread limit is set before the initializer is built.
    const auto run = [&](int32_t threads, unsigned threadLimit) {
        RandomSeed::fixForTesting(99);
        Current::thread_limit = threadLimit;
        const auto filter = makeFilter(threads, 300);
        const PointAccuracy area(35.0, 28.0, 40.0F, 30.0F, 6.0F);
        std::vector<Snapshot> snapshot;
        for (const auto& particle :
             initOnFloor0(300, ParticleProbType::RSS_WIFI, area, HeadingData(1.0F, std::nullopt))) {
            const ParticleMaxProb& p = asMaxProb(particle);
            snapshot.push_back(
                {p.getX(), p.getY(), p.getHeadingOffset(), p.getStepLengthSCF(), p.getParticleId()});
        }
        return snapshot;
    };
    const std::vector<Snapshot> first = run(1, 0);
    // Two empty sets would be equal too, and again[0] and first[0] are read below.
    ASSERT_FALSE(first.empty());
    struct Case {
        const char* name;
        int32_t threads;
        unsigned threadLimit;
    };
    // A pool asked of one thread, of four under a process-wide limit of one (as a replay sets it), and
    // of four and eight threads: the same particles in the same order, and a sequence of ids alike.
    const Case cases[] = {{"one thread", 1, 0},
                          {"four threads limited to one", 4, 1},
                          {"four threads", 4, 0},
                          {"eight threads", 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Snapshot> again = run(c.threads, c.threadLimit);
        ASSERT_EQ(first.size(), again.size());
        // Ids keep counting up across runs, so they are compared by distance: if the first run
        // began at id 1 and this one at 301, each pair must differ by 300. A constant distance
        // shows that ids follow the slot order and not the thread timing.
        const uint32_t idOffset = again[0].id - first[0].id;
        EXPECT_GT(idOffset, 0u);
        for (size_t i = 0; i < first.size(); ++i) {
            SCOPED_TRACE(i);
            // Exact equality is intended, with no tolerance: the same draws through the same
            // arithmetic give the same bits.
            EXPECT_EQ(first[i].x, again[i].x);
            EXPECT_EQ(first[i].y, again[i].y);
            EXPECT_EQ(first[i].offset, again[i].offset);
            EXPECT_EQ(first[i].scf, again[i].scf);
            EXPECT_EQ(again[i].id - first[i].id, idOffset);
        }
    }
}

// An isoline exists only for a finite, positive definite covariance and a finite mean. Other input
// has to be turned away before a draw, with one log line and no change to the last init.
TEST_F(PFInitializeMultiThreadTest, ACovarianceThatIsNotPositiveDefinitePlacesNothingAndSaysSo) {
    const auto filter = makeFilter(1, 20);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        PointAccuracy area;
    };
    // The arguments are mean x and y, the two variances and the covariance. Singular has
    // determinant 4 * 1 - 2 * 2 = 0, indefinite has 1 - 4 = -3. The negative variances give +16,
    // so a test of the determinant alone would accept them. The NaN mean comes with a valid
    // covariance and needs its own check.
    const Case cases[] = {
        {"zero", PointAccuracy(30, 25, 0, 0, 0)},
        {"singular", PointAccuracy(30, 25, 4, 1, 2)},
        {"negative eigenvalue", PointAccuracy(30, 25, 4, -1, 0)},
        {"indefinite", PointAccuracy(30, 25, 1, 1, 2)},
        {"negative variances", PointAccuracy(30, 25, -4, -4, 0)},
        {"NaN variance", PointAccuracy(30, 25, nanF, 4, 0)},
        {"infinite variance", PointAccuracy(30, 25, inf, 4, 0)},
        {"NaN covariance", PointAccuracy(30, 25, 4, 4, nanF)},
        {"NaN mean", PointAccuracy(nan, 25, 4, 4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const BaseParticle::Particles particles = initOnFloor0(20, ParticleProbType::GPS, c.area);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(particles.empty());
        EXPECT_EQ(TestSupport::countOf(log, "PFInitializeMultiThread: PROBLEM!! init skipped"), 1u) << log;
        // No init in this test succeeds, so the time stays at its starting value through the whole
        // loop.
        EXPECT_EQ(initializer_->getLastInitTime_ms(), 0.0);
    }
}

// With a heading h and an accuracy a, the offsets fill the arc from h - a to h + a. The arc is
// chosen to straddle 0, where wrapping splits it into a piece just under 2 pi and a piece just
// above 0.
TEST_F(PFInitializeMultiThreadTest, AHeadingWithAnAccuracyNarrowsTheOffsetsToItsArc) {
    const auto filter = makeFilter();
    // h = 0.1, a = 0.3: from mod2pi(-0.2) ~ 6.083 across 0 to 0.4, stored wrapped into [0, 2 pi).
    const HeadingData heading(0.1F, 0.3F);
    const BaseParticle::Particles particles =
        initOnFloor0(300, ParticleProbType::RSS_WIFI, corridorArea(), heading);
    ASSERT_EQ(particles.size(), 300u);
    // The wrapped values lie near 6.1 to 6.28 or between 0 and 0.4, so 3.0 separates the two
    // pieces cleanly.
    int below = 0;
    int above = 0;
    for (const auto& particle : particles) {
        const float offset = asMaxProb(particle).getHeadingOffset();
        EXPECT_GE(offset, 0.0F);
        EXPECT_LT(offset, kTwoPi);
        // The 1e-5 allows for float rounding at the ends of the arc.
        EXPECT_TRUE(offset >= kTwoPi - 0.2F - 1e-5F || offset <= 0.4F + 1e-5F) << offset;
        (offset > 3.0F ? below : above)++;
    }
    // A third of the arc lies below 0.
    EXPECT_GT(below, 60);
    // The arc is 0.6 long with 0.4 of it above 0, so about 200 of 300 are expected here and about
    // 100 below. Both bounds are several standard deviations (about 8) away.
    EXPECT_GT(above, 140);

    // The raw draw is not wrapped: it runs from lo over the arc's length.
    for (int i = 0; i < 200; ++i) {
        // Draws run up to about 6.683, which is beyond 2 pi, so a caller that needs an offset in
        // [0, 2 pi) has to wrap it.
        const float draw = initializer_->sampleInitHeadingOffset(heading);
        EXPECT_GE(draw, AngleCalc::mod2pi(-0.2F) - 1e-5F);
        EXPECT_LE(draw, AngleCalc::mod2pi(-0.2F) + 0.6F + 1e-5F);
    }
}

// Nine tenths of the draws come from a Gaussian around 0 and one tenth is uniform over the circle.
// A heading without an accuracy, or with a NaN in either value, falls back to this mix.
TEST_F(PFInitializeMultiThreadTest, WithoutAUsableAccuracyHalfTheOffsetsClusterAroundZero) {
    const auto filter = makeFilter();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::optional<HeadingData> heading;
    };
    // The usable headings are 2.0, far from 0, so a draw that still centred on the heading would
    // miss the expected share.
    const Case cases[] = {{"no heading", std::nullopt},
                          {"no accuracy", HeadingData(2.0F, std::nullopt)},
                          {"NaN accuracy", HeadingData(2.0F, nan)},
                          {"NaN heading", HeadingData(nan, 0.3F)}};
    constexpr int kDraws = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int nearZero = 0;
        for (int i = 0; i < kDraws; ++i) {
            // Raw draws can lie on either side of 0. After wrapping, angleDiff measures across the
            // seam, so 6.2 counts as about 0.08 away from 0.
            const float offset = AngleCalc::mod2pi(initializer_->sampleInitHeadingOffset(c.heading));
            // Stops at once if a NaN from the heading reaches a draw; the comparison below would
            // merely count it as far from 0.
            ASSERT_TRUE(std::isfinite(offset));
            // Within three standard deviations (30 degrees) of 0.
            if (AngleCalc::angleDiff(offset, 0.0F) < 0.5236F) ++nearZero;
        }
        // The Gaussian nine tenths (99.7 % of them) plus the uniform tenth's share of that arc (1/6).
        const double expected = 0.9 * 0.997 + 0.1 / 6.0;
        // The expected share is 0.8973 + 0.0167, or about 0.914. Over 4000 draws its standard
        // deviation is below 0.005, so 0.04 does not fail by chance.
        EXPECT_NEAR(nearZero / double(kDraws), expected, 0.04);
    }
}

// A particle made for injection gets a position, an offset and a step length factor but no
// weights. MaxProbInjector adds those afterwards from the particles that already exist.
TEST_F(PFInitializeMultiThreadTest, AnInjectedParticleCarriesItsRecordAndNoEntries) {
    const auto filter = makeFilter();
    // With the unit matrix the 0.68 isoline is a circle of radius about 1.51 around the mean.
    GenerateParticleParams params(Eigen::Vector2d(30.0, 25.0), Eigen::Matrix2f::Identity(), 100, 0.68F);
    // The creation time is the one handed in, not the engine clock's, so a fixed number is enough
    // here.
    const double time = 1.7e12;
    const auto injected = filter->createParticle(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                 StandardVenue::kB1Floor0, params, ParticleProbType::GPS,
                                                 GenerateParticleParams::INJECTION, time, std::nullopt);
    ASSERT_NE(injected, nullptr);
    const ParticleMaxProb& p = asMaxProb(injected);
    EXPECT_TRUE(p.getAbsoluteLogProbs().empty());
    EXPECT_TRUE(p.getRelativeLogProbs().empty());
    ASSERT_NE(p.getInjectionInfo(), nullptr);
    EXPECT_EQ(p.getInjectionInfo()->getProbType(), ParticleProbType::GPS);
    EXPECT_FALSE(p.getInjectionInfo()->isConfirmed());
    EXPECT_EQ(p.getCreatedAt(), time);
    EXPECT_GE(p.getStepLengthSCF(), 0.6F);
    EXPECT_LE(p.getStepLengthSCF(), 1.0F);
    EXPECT_TRUE(GaussianCalc::isWithinIsoline(p.getVector(), params.invCholL, params.mean, 0.68F));

    // Another kind makes nothing.
    EXPECT_EQ(filter->createParticle(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                     StandardVenue::kB1Floor0, params, ParticleProbType::GPS,
                                     static_cast<GenerateParticleParams::Type>(7), time, std::nullopt),
              nullptr);
}

// Validity is decided by the filter, so an initializer that was not given to one has nobody to
// ask. It counts each slot as failed and places no unchecked points.
TEST_F(PFInitializeMultiThreadTest, WithoutAFilterNoPointIsValid) {
    Initializer alone(1);
    testing::internal::CaptureStdout();
    const BaseParticle::Particles particles = alone.onParticleInitialization(
        StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0, 10,
        ParticleProbType::INIT, corridorArea(), std::nullopt);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(TestSupport::countOf(log, "TotNumFailed: 10, TotNumSucceed: 0"), 1u) << log;
}

// Looks for damage from concurrent slot filling: null entries, repeated ids, or points that
// escaped the isoline or the validity check.
TEST_F(PFInitializeMultiThreadTest, APoolOfFourThreadsMakesAWholeSetOfDistinctValidParticles) {
    const auto filter = makeFilter(4, 1000);
    const PointAccuracy area(35.0, 28.0, 40.0F, 30.0F, 6.0F);
    const BaseParticle::Particles particles = initOnFloor0(1000, ParticleProbType::GPS, area);
    EXPECT_GT(particles.size(), 950u);
    // Two threads that took the same id would make this set smaller than the particle list.
    std::set<uint32_t> ids;
    for (const auto& particle : particles) {
        ASSERT_NE(particle, nullptr);
        ids.insert(particle->getParticleId());
        EXPECT_TRUE(GaussianCalc::isWithinIsoline(*particle, area, 0.95F));
        EXPECT_TRUE(filter->isPointLocationValid(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                 StandardVenue::kB1Floor0, *particle));
        // The weight follows from initialLogProb, which depends on the device, and not from the
        // 1000 asked for here.
        EXPECT_FLOAT_EQ(asMaxProb(particle).getLogProbByProbType(ParticleProbType::GPS)->get(),
                        Initializer::initialLogProb());
    }
    EXPECT_EQ(ids.size(), particles.size());
}

}  // namespace
}  // namespace VelnoraCpp
