// The internal API object's nearest-place search: every place's route estimate is asked through the
// routing controller, the shortest usable one wins, and the completion runs once on the main queue.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLSearchEntity.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/DispatchQueue.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/controllers/AssistedPositioningController.h"
#include "sdk/api/controllers/RoutingController.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/sdk/api/core/ScriptedBridge.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::Recorded;
using VelnoraCpp::TestSupport::ScriptedBridge;
using VelnoraCpp::TestSupport::waitUntil;

// Answers each entity's estimate with the distance scripted for its entity id (none: no estimate), and
// keeps the route options of every estimate as a text of five flags.
class PerEntityEstimates : public ScriptedBridge {
  public:
    // Scripts are written on the test's thread while estimates may be asked from workers, hence
    // the lock. A second answer for the same id replaces the first, so a later step of a test can
    // change or withdraw an estimate.
    void answer(int64_t entityId, std::optional<double> distanceInMeters) {
        std::lock_guard<std::mutex> lock(mutex_);
        distances_[entityId] = distanceInMeters;
    }
    // Returns a copy taken under the lock, so the caller compares a stable list even if a worker
    // appends meanwhile.
    std::vector<std::string> options() {
        std::lock_guard<std::mutex> lock(mutex_);
        return options_;
    }

    // The options are noted before the distance is looked up, so a place that gets no estimate
    // still leaves its entry.
    std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimateToEntityZone_routeOptions(
        const VLEntityZone& zone, const VLRouteOptions& options) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flags stand in a fixed order: stairs, escalators, elevators, from the current
        // location, optimized. A flag that is off leaves a dash in its place, so "--LC-" means
        // elevators and current location alone.
        options_.push_back(
            std::string(options.includeStairs() ? "S" : "-") + (options.includeEscalators() ? "E" : "-") +
            (options.includeElevators() ? "L" : "-") + (options.isFromCurrentLocation() ? "C" : "-") +
            (options.isRoutingOptimized() ? "O" : "-"));
        const auto it = distances_.find(zone.entityId());
        // An id that was never scripted and an id scripted with nullopt both end here as "no
        // estimate".
        if (it == distances_.end() || !it->second) return nullptr;
        // The time is the same for each place, so a winner can be told apart by its distance
        // alone.
        return VLRouteDistanceTime::initWithDistance_time(*it->second, 1.0);
    }

  private:
    // Guards both the scripted distances and the recorded options.
    std::mutex mutex_;
    std::map<int64_t, std::optional<double>> distances_;
    std::vector<std::string> options_;
};

// What one completion was called with.
template <typename Place>
struct Answer {
    // The defaults matter when no completion came: only() then returns this object, and -1.0
    // matches no distance the tests expect, so the missing answer cannot pass for a failed search,
    // which reports 0.0.
    std::shared_ptr<Place> place;
    std::optional<LocationError::Kind> error;
    double distance = -1.0;
    bool onMain = false;
};

class VelnoraCoreApiNearestTest : public ::testing::Test {
  protected:
    // The singletons are dropped first and the scripted bridge is installed before shared() is
    // called, so an orchestrator created by that call finds the double in place. The work queue is
    // then set on that same orchestrator.
    void SetUp() override {
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
        VelnoraCoreSyncApi::shared()->setWorkQueueForTesting(workers_);
        RoutingController::resetSharedForTesting();
        AssistedPositioningController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
    }
    void TearDown() override {
        // Workers are drained before the main queue because a worker's last task may still queue a
        // completion there. The singletons are reset after both are idle, so no queued work meets
        // a half-dismantled set-up.
        workers_->waitIdle();
        DispatchQueue::main().waitIdle();
        VelnoraCoreApi::resetSharedForTesting();
        AssistedPositioningController::resetSharedForTesting();
        RoutingController::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        VelnoraCoreSyncApi::resetSharedForTesting();
    }

    static std::shared_ptr<VLEntityZone> zone(int64_t entityId) {
        return std::make_shared<VLEntityZone>(3, 30, 300, entityId);
    }
    // The entity id is the last of the ids here as in zone(), and the bridge looks distances up by
    // that id, so one script serves both forms of the search.
    static std::shared_ptr<VLSearchEntity> searchEntity(int64_t entityId) {
        return VLSearchEntity::initWithSearchEntity(
            std::make_shared<PlainSearchEntity>(3, 30, 300, entityId, 2));
    }

    // Runs the search over `zones` and returns its one answer (asserting that there is exactly one).
    Answer<VLEntityZone> nearest(const std::vector<std::shared_ptr<VLEntityZone>>& zones,
                                 std::shared_ptr<VLRouteOptions> options = nullptr) {
        Recorded<Answer<VLEntityZone>> answers;
        VelnoraCoreApi::shared()->findNearest(
            zones, std::move(options),
            [&](std::shared_ptr<VLEntityZone> place, std::optional<LocationError> error, double distance) {
                // Whether this is the main thread can be observed only inside the completion, so
                // it is noted here and checked later. The error is reduced to its kind so that it
                // compares with ==.
                answers.add({place, error ? std::optional(error->kind()) : std::nullopt, distance,
                             DispatchQueue::isMainThread()});
            });
        return only(answers);
    }
    Answer<VLSearchEntity> nearest(const std::vector<std::shared_ptr<VLSearchEntity>>& entities) {
        Recorded<Answer<VLSearchEntity>> answers;
        VelnoraCoreApi::shared()->findNearest(
            entities, nullptr,
            [&](std::shared_ptr<VLSearchEntity> place, std::optional<LocationError> error, double distance) {
                answers.add({place, error ? std::optional(error->kind()) : std::nullopt, distance,
                             DispatchQueue::isMainThread()});
            });
        return only(answers);
    }
    // Waits for the first answer, then drains the main queue so that a second completion queued
    // behind it would be counted too. With no answer a default one is returned, because front() on
    // an empty list would be undefined.
    template <typename Place>
    static Answer<Place> only(const Recorded<Answer<Place>>& answers) {
        EXPECT_TRUE(waitUntil([&] { return answers.size() == 1; }));
        // Nothing more arrives once the main queue has run what was queued.
        DispatchQueue::main().waitIdle();
        EXPECT_EQ(answers.size(), 1u);
        return answers.size() == 0 ? Answer<Place>{} : answers.all().front();
    }

    // GoogleTest builds a new fixture object for each test, so scripts and recorded options start
    // empty each time.
    const std::shared_ptr<PerEntityEstimates> bridge_ = std::make_shared<PerEntityEstimates>();
    // A queue of the test's own, so that TearDown can wait for exactly the work this test caused.
    const std::shared_ptr<DispatchQueue> workers_ =
        std::make_shared<DispatchQueue>("nearest-test-workers", 12);
};

TEST_F(VelnoraCoreApiNearestTest, TheShortestUsableEstimateWinsAndAPlaceWithoutOneIsLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> estimates;  // of entities 1, 2, ... in list order
        std::optional<size_t> expected;                // list position; none: UnableToFindNearest
        double distance;
    };
    // In the first case entities 1 and 3 have estimates and 12.0 beats 40.5, giving list position
    // 2. In {-1.0, 30.0} a plain minimum would pick the negative value, so the expected 30.0 shows
    // it is filtered out. In {9.0, 7.25, 7.25} the tie must go to position 1, whichever estimate
    // came back first.
    const Case cases[] = {
        {"40.5, none, 12.0", {40.5, std::nullopt, 12.0}, 2, 12.0},
        {"an empty list", {}, std::nullopt, 0.0},
        {"no estimate at all", {std::nullopt, std::nullopt}, std::nullopt, 0.0},
        {"a negative distance is no estimate", {-1.0, 30.0}, 1, 30.0},
        {"only negative distances", {-0.5}, std::nullopt, 0.0},
        {"a distance of zero counts", {5.0, 0.0}, 1, 0.0},
        {"equal distances give the first", {9.0, 7.25, 7.25}, 1, 7.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<VLEntityZone>> zones;
        for (size_t i = 0; i < c.estimates.size(); ++i) {
            // Ids start at 1 while list positions start at 0: position 2 is entity 3.
            const auto entityId = static_cast<int64_t>(i + 1);
            // Scripts of earlier cases stay in the bridge, but each case rewrites the ids it uses.
            // The case with two missing estimates, for example, overwrites the 40.5 left for
            // entity 1.
            bridge_->answer(entityId, c.estimates[i]);
            zones.push_back(zone(entityId));
        }
        const auto answer = nearest(zones);
        EXPECT_TRUE(answer.onMain);
        EXPECT_DOUBLE_EQ(answer.distance, c.distance);
        if (c.expected) {
            EXPECT_EQ(answer.place, zones[*c.expected]);  // the very zone of the list
            EXPECT_FALSE(answer.error);
        } else {
            EXPECT_EQ(answer.place, nullptr);
            EXPECT_EQ(answer.error, LocationError::Kind::UnableToFindNearest);
        }
    }
}

TEST_F(VelnoraCoreApiNearestTest, EveryPlaceIsEstimatedWithTheGivenOptionsOrWithEveryFlagOn) {
    bridge_->answer(1, 3.0);
    bridge_->answer(2, 4.0);
    nearest({zone(1), zone(2)});
    // Passing no options must turn on all five flags. The two entries are equal, so the order in
    // which workers asked for them does not matter.
    EXPECT_EQ(bridge_->options(), (std::vector<std::string>{"SELCO", "SELCO"}));

    // Mixed values show that each flag is passed on by itself: false, false, true, true, false
    // must come out as "--LC-".
    nearest({zone(1)},
            VLRouteOptions::init_escalators_elevators_current_optimized(false, false, true, true, false));
    EXPECT_EQ(bridge_->options().back(), "--LC-");
}

TEST_F(VelnoraCoreApiNearestTest, CalledOnTheMainThreadItAnswersInALaterTurnOfTheMainQueue) {
    bridge_->answer(1, 8.0);
    std::vector<std::string> order;  // written on the main thread only
    Recorded<bool> done;
    // The block holds the main queue while it makes both calls. The empty list needs no estimate
    // and could be answered on the spot, so it is the case most likely to break the rule.
    DispatchQueue::main().sync([&] {
        for (const auto& zones : {std::vector<std::shared_ptr<VLEntityZone>>{},
                                  std::vector<std::shared_ptr<VLEntityZone>>{zone(1)}}) {
            VelnoraCoreApi::shared()->findNearest(zones, nullptr,
                                                  [&](std::shared_ptr<VLEntityZone>, auto error, double) {
                                                      // The text is stored before done grows, so once two
                                                      // completions are counted both texts are in the
                                                      // list.
                                                      order.push_back(error ? "none" : "found");
                                                      done.add(true);
                                                  });
        }
        order.push_back("caller's turn ends");
    });
    ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }));
    DispatchQueue::main().waitIdle();
    ASSERT_EQ(order.size(), 3u);
    // The first place is the one that matters. Which of "none" and "found" comes next is left
    // open, since one search waits for an estimate and the other does not.
    EXPECT_EQ(order.front(), "caller's turn ends");
}

TEST_F(VelnoraCoreApiNearestTest, OverSearchEntitiesTheEntityOfTheNearestZoneIsAnswered) {
    bridge_->answer(1, 40.5);
    // Entity 2 is left unscripted, so it has no estimate and the choice is between 40.5 and 12.0.
    bridge_->answer(3, 12.0);
    const auto first = searchEntity(1), second = searchEntity(2), third = searchEntity(3);

    auto answer = nearest({first, second, third});
    EXPECT_EQ(answer.place, third);
    EXPECT_FALSE(answer.error);
    EXPECT_DOUBLE_EQ(answer.distance, 12.0);
    EXPECT_TRUE(answer.onMain);

    // Only the second entry is an entity; the others take no part.
    bridge_->answer(2, 6.5);
    answer = nearest({nullptr, second, nullptr});
    EXPECT_EQ(answer.place, second);
    EXPECT_DOUBLE_EQ(answer.distance, 6.5);

    // Of two entities of the same ids, the first is answered.
    bridge_->answer(5, 2.0);
    // The twins are two objects with equal ids, so comparing the pointers is what tells the first
    // from the second.
    const auto twin = searchEntity(5), otherTwin = searchEntity(5);
    EXPECT_EQ(nearest({twin, otherTwin}).place, twin);

    // No usable estimate: the zone search's error, with no entity and 0.0.
    bridge_->answer(2, std::nullopt);
    // The nullopt replaces the 6.5 scripted for entity 2 above, so this list has an entity but no
    // distance.
    answer = nearest({second});
    EXPECT_EQ(answer.place, nullptr);
    EXPECT_EQ(answer.error, LocationError::Kind::UnableToFindNearest);
    EXPECT_DOUBLE_EQ(answer.distance, 0.0);
    // The vector type is spelled out because a bare {} would fit both overloads of nearest().
    answer = nearest(std::vector<std::shared_ptr<VLSearchEntity>>{});
    EXPECT_EQ(answer.error, LocationError::Kind::UnableToFindNearest);
}

}  // namespace
}  // namespace Velnora
