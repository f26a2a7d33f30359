// The orchestrator's bounded work: distance-time estimates and nearby-entity lists run their bridge call
// on workers, at most ten of a kind inside the bridge at once, and complete once each on the main queue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::Recorded;
using VelnoraCpp::TestSupport::ScriptedBridge;
using VelnoraCpp::TestSupport::waitUntil;

// The fixed ids are the same as in point(), so the entity id is what tells one search entity from
// another in the bridge's lines.
std::shared_ptr<VLSearchEntity> searchEntity(int64_t entityId) {
    return VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(3, 30, 300, entityId, 2));
}

std::shared_ptr<VLMercatorZone> point(double x, double y) {
    return std::make_shared<VLMercatorZone>(3, 30, 300, x, y, 0.0);
}

// One request of a kind; `done` is called from the request's completion with whether it ran on the main
// thread.
using Request = std::function<void(VelnoraCoreSyncApi&, std::function<void(bool onMain)> done)>;

// The five estimate forms, each with the bridge line it must give.
struct EstimateForm {
    const char* name;
    Request request;
    // Compared in full with the newest bridge line, so it shows both which operation was asked and
    // with which arguments.
    std::string bridgeLine;
};

std::vector<EstimateForm> estimateForms() {
    // One options object serves all five forms. The lambdas capture by value, so their shared
    // pointers keep it alive after this function has returned.
    const auto options = std::make_shared<VLRouteOptions>();
    // Turns the plain `done` into the completion type an estimate needs. The estimate itself is
    // dropped here; a separate request in the first test checks that it is handed on. The thread
    // is asked for inside the completion, where it means something.
    auto answer = [](std::function<void(bool)> done) {
        return [done](std::shared_ptr<VLRouteDistanceTime>) { done(DispatchQueue::isMainThread()); };
    };
    return {
        {"to a search entity",
         [=](VelnoraCoreSyncApi& api, auto done) {
             api.requestDistanceTimeEstimate(searchEntity(501), options, answer(done));
         },
         "estimate to searchable 501"},
        {"to a map point",
         [=](VelnoraCoreSyncApi& api, auto done) {
             api.requestDistanceTimeEstimate(point(4, 5), options, answer(done));
         },
         "estimate to point 4,5"},
        {"to an entity zone",
         [=](VelnoraCoreSyncApi& api, auto done) {
             api.requestDistanceTimeEstimate(std::make_shared<VLEntityZone>(3, 30, 300, 77), options,
                                             answer(done));
         },
         "estimate to entity 77"},
        {"between search entities",
         [=](VelnoraCoreSyncApi& api, auto done) {
             // The two ends have different ids, so swapped arguments would show as "9 8" in the
             // bridge's line.
             api.requestDistanceTimeEstimate(searchEntity(8), searchEntity(9), options, answer(done));
         },
         "estimate between entities 8 9"},
        {"between map points",
         [=](VelnoraCoreSyncApi& api, auto done) {
             api.requestDistanceTimeEstimate(point(1, 2), point(6, 7), options, answer(done));
         },
         "estimate between points 1,2 6,7"},
    };
}

Request nearbyList(int64_t buildingId) {
    return [buildingId](VelnoraCoreSyncApi& api, std::function<void(bool)> done) {
        api.getSelectNearbyEntityList(buildingId,
                                      [done](std::vector<int64_t>) { done(DispatchQueue::isMainThread()); });
    };
}

// The second form of nearby work. It shares a turnstile kind with nearbyList, so the two are
// counted against one bound.
Request nearbyDistances(int64_t buildingId) {
    return [buildingId](VelnoraCoreSyncApi& api, std::function<void(bool)> done) {
        api.getSelectNearbyEntityZoneDistances(buildingId,
                                               [done](std::vector<std::shared_ptr<EntityZoneDistance>>) {
                                                   done(DispatchQueue::isMainThread());
                                               });
    };
}

// A kind of bounded work: the turnstile kind its bridge calls pass, and its requests in turn.
struct Kind {
    const char* name;
    const char* turnstile;
    std::vector<Request> requests;
};

// The order is relied on below: the test of the other kind takes index 0 for the estimates and
// index 1 for the nearby-entity lists.
std::vector<Kind> kinds() {
    std::vector<Request> estimates;
    for (const EstimateForm& form : estimateForms()) estimates.push_back(form.request);
    return {{"estimates", ScriptedBridge::kEstimate, estimates},
            {"nearby-entity lists", ScriptedBridge::kNearby, {nearbyList(30), nearbyDistances(30)}}};
}

class VelnoraCoreSyncApiBoundedWorkTest : public OrchestratorFixture {
  protected:
    // Issues `count` requests of `kind`, cycling through its forms.
    void issue(const Kind& kind, int count) {
        // Mixing the forms shows that they share one bound. Eleven estimates over five forms use
        // the first form three times and the others twice; eleven nearby requests make six lists
        // and five distance lists.
        for (int i = 0; i < count; ++i)
            kind.requests[i % kind.requests.size()](*api(),
                                                    [this](bool onMain) { completions_.add(onMain); });
    }
    // Waits until every task given to the workers so far has been taken up: they start in order, so a
    // marker queued now runs only once all of them have started.
    void waitUntilEveryRequestStarted() {
        // The marker needs a free worker of its own, while requests held inside the bridge keep
        // theirs. The gate is a local captured by reference, so the wait below also keeps it alive
        // until the marker has run.
        Gate marker;
        workers_->async([&marker] { marker.open(); });
        ASSERT_TRUE(marker.wait());
    }
    // The count is the total for the test, not for one burst, because completions_ is never
    // cleared: after two bursts of ten it must be 20. The wait accepts more than `count`, and the
    // final comparison then rejects a surplus completion that has already arrived.
    bool allCompletedOnMain(size_t count) {
        if (!waitUntil([&] { return completions_.size() >= count; })) return false;
        for (const bool onMain : completions_.all())
            if (!onMain) return false;
        return completions_.size() == count;
    }

    Recorded<bool> completions_;
};

TEST_F(VelnoraCoreSyncApiBoundedWorkTest, EachEstimateFormAsksItsBridgeOperationAndHandsOnTheAnswer) {
    const auto estimate = VLRouteDistanceTime::initWithDistance_time(40.5, 0.6);
    bridge_->answerEstimate(estimate);
    for (const EstimateForm& form : estimateForms()) {
        SCOPED_TRACE(form.name);
        Recorded<bool> done;
        form.request(*api(), [&done](bool onMain) { done.add(onMain); });
        ASSERT_TRUE(waitUntil([&] { return done.size() == 1; }));
        EXPECT_TRUE(*done.last());
        // The newest line belongs to this form because the requests are made one at a time, each
        // waited for before the next.
        EXPECT_EQ(calls().back(), form.bridgeLine);
    }
    std::shared_ptr<VLRouteDistanceTime> received;
    Gate answered;
    api()->requestDistanceTimeEstimate(point(1, 1), std::make_shared<VLRouteOptions>(),
                                       [&](std::shared_ptr<VLRouteDistanceTime> answer) {
                                           // Stored before the gate opens, so the test thread
                                           // reads it only after it has been written.
                                           received = answer;
                                           answered.open();
                                       });
    ASSERT_TRUE(answered.wait());
    // Compares pointers: the completion must get the very object the bridge returned, not an equal
    // one.
    EXPECT_EQ(received, estimate);
}

TEST_F(VelnoraCoreSyncApiBoundedWorkTest, NearbyListsAnswerTheBridgesEntriesInItsOrderOnTheMainThread) {
    const auto far =
        EntityZoneDistance::initWithZone_distance(std::make_shared<VLEntityZone>(3, 30, 300, 12), 9.5);
    const auto near =
        EntityZoneDistance::initWithZone_distance(std::make_shared<VLEntityZone>(3, 30, 300, 4), 2.0);
    // The far entry comes first on purpose. Sorting by distance or by id would turn 12, 4 into 4,
    // 12 and fail the checks below.
    bridge_->answerNearby({12, 4}, {far, near});
    std::vector<int64_t> ids;
    std::vector<std::shared_ptr<EntityZoneDistance>> distances;
    Recorded<bool> onMain;
    api()->getSelectNearbyEntityList(30, [&](std::vector<int64_t> list) {
        // The list is stored before onMain grows, so two entries there mean that both lists are in
        // place.
        ids = list;
        onMain.add(DispatchQueue::isMainThread());
    });
    api()->getSelectNearbyEntityZoneDistances(31, [&](std::vector<std::shared_ptr<EntityZoneDistance>> list) {
        distances = list;
        onMain.add(DispatchQueue::isMainThread());
    });
    ASSERT_TRUE(waitUntil([&] { return onMain.size() == 2; }));
    EXPECT_EQ(onMain.all(), (std::vector<bool>{true, true}));
    EXPECT_EQ(ids, (std::vector<int64_t>{12, 4}));
    EXPECT_EQ(distances, (std::vector<std::shared_ptr<EntityZoneDistance>>{far, near}));
    // The two ran on workers of their own, in either order.
    EXPECT_THAT(calls(), ::testing::UnorderedElementsAre("nearby list 30", "nearby distances 31"));
}

TEST_F(VelnoraCoreSyncApiBoundedWorkTest,
       ABuildingBeyondTheEnginesRangeGetsAnEmptyListWithoutAskingTheBridge) {
    // The bridge has one entry ready for each kind of list, so a request that did reach it would
    // give a size of 1 instead of 0.
    bridge_->answerNearby({1},
                          {EntityZoneDistance::initWithZone_distance(std::make_shared<VLEntityZone>(), 1.0)});
    // 2147483648 is one more than a signed 32-bit integer can hold. The second request uses
    // -2147483649, one less than the smallest such value, so both ends are tested at their nearest
    // failing number.
    const int64_t beyond = int64_t{1} << 31;
    Recorded<size_t> sizes;
    api()->getSelectNearbyEntityList(beyond, [&](std::vector<int64_t> list) { sizes.add(list.size()); });
    api()->getSelectNearbyEntityZoneDistances(-beyond - 1, [&](auto list) { sizes.add(list.size()); });
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes.all(), (std::vector<size_t>{0, 0}));
    EXPECT_TRUE(calls().empty());
}

TEST_F(VelnoraCoreSyncApiBoundedWorkTest, ACompletionNeverRunsOnTheCallersStackEvenOnTheMainThread) {
    // The bridge answers at once; the request is made from a main-queue task, whose turn must end first.
    std::vector<std::string> order;
    DispatchQueue::main().sync([&] {
        api()->getSelectNearbyEntityList(30, [&](std::vector<int64_t>) { order.push_back("completion"); });
        // Still inside the caller's turn, this waits until the worker has finished its part. The
        // completion then has nothing left to wait for except the main queue, so the expected
        // order does not come from a slow worker.
        workers_->waitIdle();
        order.push_back("caller's turn ends");
    });
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"caller's turn ends", "completion"}));
}

// Runs each TEST_P below once per kind, with the helpers and the completion record of the base
// fixture.
class VelnoraCoreSyncApiBoundTest : public VelnoraCoreSyncApiBoundedWorkTest,
                                    public ::testing::WithParamInterface<Kind> {};

TEST_P(VelnoraCoreSyncApiBoundTest, TenRunAtOnceTheEleventhWaitsForAFreedSlotAndAllCompleteOnMain) {
    const Kind& kind = GetParam();
    // Closed before the requests are made, so calls that enter the bridge stay there and can be
    // counted.
    bridge_->turnstile.close();
    issue(kind, 11);
    // Without this wait a count of ten could merely mean that the eleventh request had not started
    // yet. Once all eleven have been taken up, the number inside reflects the bound.
    waitUntilEveryRequestStarted();
    ASSERT_TRUE(bridge_->turnstile.waitEntered(kind.turnstile, 10));
    EXPECT_EQ(bridge_->turnstile.entered(kind.turnstile), 10);
    EXPECT_EQ(completions_.size(), 0u);

    // Lets one held call leave. Its slot is the one the eleventh request needs, and since the
    // turnstile counts entries in total, the next line waits for 11.
    bridge_->turnstile.releaseOne();
    ASSERT_TRUE(bridge_->turnstile.waitEntered(kind.turnstile, 11));
    bridge_->turnstile.open();
    EXPECT_TRUE(allCompletedOnMain(11));
    // Eleven calls passed through, yet no more than ten were ever inside together.
    EXPECT_EQ(bridge_->turnstile.peak(kind.turnstile), 10);
}

TEST_P(VelnoraCoreSyncApiBoundTest, EmptyAnswersGiveTheirSlotsBackForTheNextBurst) {
    const Kind& kind = GetParam();
    // The scripted bridge answers nothing: no estimate, empty lists.
    issue(kind, 10);
    ASSERT_TRUE(allCompletedOnMain(10));

    bridge_->turnstile.close();
    issue(kind, 10);
    // The total includes the first burst: 10 + 10 = 20. If a single empty answer had kept its
    // slot, the second burst would stop at 19 and this wait would fail.
    EXPECT_TRUE(bridge_->turnstile.waitEntered(kind.turnstile, 20));
    EXPECT_EQ(bridge_->turnstile.inside(kind.turnstile), 10);
    bridge_->turnstile.open();
    EXPECT_TRUE(allCompletedOnMain(20));
}

TEST_P(VelnoraCoreSyncApiBoundTest, TheOtherKindIsNotHeldUpByAFullBound) {
    const Kind& kind = GetParam();
    // The std::string makes this a comparison of text; two const char* would be compared by
    // address.
    const Kind other = kind.turnstile == std::string(ScriptedBridge::kEstimate) ? kinds()[1] : kinds()[0];
    bridge_->turnstile.close();
    issue(kind, 10);
    ASSERT_TRUE(bridge_->turnstile.waitEntered(kind.turnstile, 10));
    // The first kind's ten calls are still held when these are issued. With one bound for both
    // kinds, none of them could enter before the turnstile opens.
    issue(other, 10);
    EXPECT_TRUE(bridge_->turnstile.waitEntered(other.turnstile, 10));
    bridge_->turnstile.open();
    // Completions of both kinds go into the same record, so the total is 10 + 10.
    EXPECT_TRUE(allCompletedOnMain(20));
}

INSTANTIATE_TEST_SUITE_P(Kinds, VelnoraCoreSyncApiBoundTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // GoogleTest allows letters, digits and underscores in a parameter
                             // name, so Kind::name cannot be used directly: "nearby-entity lists"
                             // has a hyphen and a space.
                             return std::string(info.param.turnstile) == ScriptedBridge::kEstimate
                                        ? "Estimates"
                                        : "NearbyLists";
                         });

}  // namespace
}  // namespace Velnora
