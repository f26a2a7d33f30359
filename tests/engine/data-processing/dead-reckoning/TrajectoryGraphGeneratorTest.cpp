// The trajectory graph generator fed steps with attitude-filter headings, read through its published
// snapshots.

#include "engine/data-processing/dead-reckoning/TrajectoryGraphGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <rapidjson/document.h>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/TrajectoryGraphListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/models/TrajectoryGraph.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

// Steps with chosen headings are queued into the generator by a walker, a snapshot is requested
// behind them, and flushing the generator's executor lets the recorder receive the result before
// it is checked. Walking, requesting and flushing must happen in that order, since the steps are
// handled as tasks on that executor and not within the call. Two tests take another route: one
// lets a manual clock trigger the snapshots, the other reads the drawn plot back as JSON.
constexpr double kStart_ms = 1796083200000.0;
constexpr float kDeg = 0.017453292F;

class GraphRecorder : public TrajectoryGraphListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onTrajectoryGraphUpdate(std::shared_ptr<const TrajectoryGraph> graph) override {
        std::lock_guard<std::mutex> lock(mutex_);
        graphs.push_back(std::move(graph));
    }
    // The mutex covers only the callback's write. publish() reads this vector directly and relies
    // on its flush having finished the pending callback.
    std::vector<std::shared_ptr<const TrajectoryGraph>> graphs;

  private:
    std::mutex mutex_;
};

// Steps of 0.7 m, 500 ms apart, with the given headings (degrees).
class Walker {
  public:
    explicit Walker(TrajectoryGraphGenerator& generator) : generator_(generator) {}
    void walk(float headingDeg, int steps) {
        for (int i = 0; i < steps; ++i) {
            auto step = std::make_shared<Step>();
            step->stepLength = 0.7F;
            step->unixTime_ms = kStart_ms + 500.0 * count_++;
            step->eskfHeading = std::make_shared<HeadingData>(headingDeg * kDeg, std::nullopt);
            // The generator gets the only reference.
            generator_.onRealTimeStep(std::move(step));
        }
    }

  private:
    TrajectoryGraphGenerator& generator_;
    // Runs on across walk() calls, so time keeps rising when the heading changes: after a first
    // leg of 5 steps, the next step is stamped kStart_ms + 2500.
    int count_ = 0;
};

class TrajectoryGraphGeneratorTest : public ::testing::Test {
  protected:
    TrajectoryGraphGeneratorTest() : walker(generator) {
        generator.setTrajectoryGraphListener(&recorder);
        generator.getExecutor().flush();
    }
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }

    // Publishes a snapshot and returns it (null when none was sent).
    std::shared_ptr<const TrajectoryGraph> publish() {
        // The count tells a new snapshot from an old one: if nothing is sent, back() alone would
        // hand out the snapshot of an earlier call.
        const size_t before = recorder.graphs.size();
        generator.processTrajectoryGraphUpdate();
        generator.getExecutor().flush();
        return recorder.graphs.size() > before ? recorder.graphs.back() : nullptr;
    }

    // Declared before the generator, and so destroyed after it: the generator holds a plain
    // pointer to the recorder.
    GraphRecorder recorder;
    TrajectoryGraphGenerator generator;
    Walker walker;
};

TEST_F(TrajectoryGraphGeneratorTest, ATurnOfSixteenDegreesClosesAnEdgeAndFourteenDoesNot) {
    struct Case {
        float turnDeg;
        size_t edges;
    };
    // 14 and 16 degrees bracket the turn threshold, and -16 shows that a left turn counts by its
    // size.
    for (const Case& c : {Case{16.0F, 2}, Case{14.0F, 1}, Case{-16.0F, 2}}) {
        SCOPED_TRACE(c.turnDeg);
        // A fresh generator per case, so that no edge or heading carries over from the previous
        // one.
        TrajectoryGraphGenerator local;
        GraphRecorder graphs;
        local.setTrajectoryGraphListener(&graphs);
        Walker w(local);
        w.walk(0.0F, 5);
        w.walk(c.turnDeg, 5);
        local.processTrajectoryGraphUpdate();
        local.getExecutor().flush();
        ASSERT_EQ(graphs.graphs.size(), 1u);
        const CircularBuffer<GraphSegment>& edges = graphs.graphs[0]->getGraph();
        ASSERT_EQ(edges.size(), c.edges);
        if (c.edges == 2) {
            EXPECT_FLOAT_EQ(edges[0].getNumSteps(), 5.0F);
            EXPECT_NEAR(edges[0].getLength(), 3.5F, 1e-4F);
            // The first edge points to 0, so the turn at the vertex and the second edge's own
            // heading are the same angle.
            EXPECT_NEAR(edges[1].getVertexRotationAngle(), c.turnDeg * kDeg, 1e-4F);
            EXPECT_NEAR(edges[1].getEdgeHeading(), c.turnDeg * kDeg, 1e-4F);
            // The new edge starts with the first step on the new heading, the sixth: 5 * 500 ms =
            // 2500 ms.
            EXPECT_DOUBLE_EQ(edges[1].getStartTimeStamp(), kStart_ms + 2500.0);
        } else {
            EXPECT_FLOAT_EQ(edges[0].getNumSteps(), 10.0F);
        }
    }
}

TEST_F(TrajectoryGraphGeneratorTest, SnapshotsLeaveOutAnEdgeOfTwoStepsAndAnEmptyGraphIsNotSent) {
    EXPECT_EQ(publish(), nullptr);
    walker.walk(0.0F, 2);
    EXPECT_EQ(publish(), nullptr);
    // The third step extends the edge that was held back, so the snapshot shows all 3 steps:
    // leaving an edge out does not drop its steps.
    walker.walk(0.0F, 1);
    const auto graph = publish();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->getGraph().size(), 1u);
    EXPECT_FLOAT_EQ(graph->getGraph()[0].getNumSteps(), 3.0F);
}

TEST_F(TrajectoryGraphGeneratorTest, AllButTheNewestEightEdgesAreLockedAndKeepTheirValues) {
    // Right angles: no edge is merged; 12 closed edges and the one being walked.
    for (int leg = 0; leg < 13; ++leg) walker.walk(leg % 2 == 0 ? 0.0F : 90.0F, 5);
    const auto before = publish();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->getGraph().size(), 13u);
    EXPECT_TRUE(before->isLockActive());
    // The edge still being walked does not count: of the 12 closed edges the newest 8 stay open to
    // change, which leaves 4 locked.
    EXPECT_EQ(before->getNumLockedEdges(), 12 - 8);

    // Gentle turns of 17 degrees close edges that the small-angle rule then joins, only among the
    // unlocked edges.
    for (int leg = 1; leg <= 6; ++leg) walker.walk(90.0F + 17.0F * static_cast<float>(leg), 5);
    const auto after = publish();
    ASSERT_NE(after, nullptr);
    // The thirteenth leg ended at 0 degrees, so the first new leg, at 107, is a sharp turn and the
    // other five turn by 17 each. Unmerged that makes 19 edges; fewer means that some were joined.
    EXPECT_LT(after->getGraph().size(), 13u + 6u);
    // The number of locked edges may grow but not shrink, which also keeps the indices of the loop
    // below valid in the newer snapshot.
    ASSERT_GE(after->getNumLockedEdges(), before->getNumLockedEdges());
    for (int i = 0; i < before->getNumLockedEdges(); ++i) {
        SCOPED_TRACE(i);
        const GraphSegment& a = before->getGraph()[i];
        const GraphSegment& b = after->getGraph()[i];
        EXPECT_FLOAT_EQ(a.getLength(), b.getLength());
        EXPECT_FLOAT_EQ(a.getEdgeHeading(), b.getEdgeHeading());
        EXPECT_FLOAT_EQ(a.getNumSteps(), b.getNumSteps());
        EXPECT_DOUBLE_EQ(a.getEndTimeStamp(), b.getEndTimeStamp());
    }
}

TEST_F(TrajectoryGraphGeneratorTest, AShortFirstEdgeHasNoPredecessorAndIsNotMerged) {
    // The second step turns at once: the first edge holds one step (short), and no edge lies before it.
    walker.walk(0.0F, 1);
    walker.walk(90.0F, 5);
    walker.walk(0.0F, 5);
    walker.walk(90.0F, 5);
    const auto graph = publish();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->getGraph().size(), 4u);
    // A closed edge is published even with a single step, unlike the short edge still being
    // walked.
    EXPECT_FLOAT_EQ(graph->getGraph()[0].getNumSteps(), 1.0F);
}

TEST_F(TrajectoryGraphGeneratorTest, StepsReleasedByTheirSenderBeforeTheirTaskRunsAreKept) {
    // Hold the queue until every step has been handed over and dropped by the sender.
    std::promise<void> release;
    // The task's lambda captures this by copy, which a plain std::future does not allow.
    std::shared_future<void> released = release.get_future().share();
    generator.getExecutor().enqueueWork(
        "hold", [released] { released.wait(); }, SerialExecutionQueue::CRITICAL);
    walker.walk(0.0F, 6);
    // Must come before publish(): its flush would otherwise wait for the held task without end.
    release.set_value();
    const auto graph = publish();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->getGraph().size(), 1u);
    EXPECT_FLOAT_EQ(graph->getGraph()[0].getNumSteps(), 6.0F);
}

TEST_F(TrajectoryGraphGeneratorTest, AfterResetASnapshotIsPublishedEveryTwentySeconds) {
    // Created before reset(), so that the snapshot timer runs on manual time from its start.
    ManualClock clock(kStart_ms);
    generator.reset();
    walker.walk(0.0F, 4);
    generator.getExecutor().flush();
    // One millisecond short of the period; the next advance completes the 20000 ms.
    clock.advance(std::chrono::milliseconds(19999));
    EXPECT_TRUE(recorder.graphs.empty());
    clock.advance(std::chrono::milliseconds(1));
    generator.getExecutor().flush();
    ASSERT_EQ(recorder.graphs.size(), 1u);
    clock.advance(std::chrono::milliseconds(20000));
    generator.getExecutor().flush();
    EXPECT_EQ(recorder.graphs.size(), 2u);
    // The clock is local and is destroyed before the fixture's generator, so the timer is stopped
    // while the clock still exists.
    generator.stopTrajectoryGraphTimer();
}

// With the plot switch on, every step draws the graph from the user's position: one point per edge, the
// edge being walked included, each one edge length along the edge's heading from the previous one.
TEST_F(TrajectoryGraphGeneratorTest, ThePlotDrawsTheEdgesFromTheUsersPosition) {
    TestSupport::resetDeveloperTools();
    TestSupport::ToastSink plots;
    DeveloperManager::getInstance()->setTestingModuleCallback(&plots);
    DeveloperParams::plot_inertials_traj_graph = true;
    Current::floor_id = 11;
    Current::user_position.set(Position(1, 1, 11, 10.0, 20.0, 3.0F, 0.0));
    walker.walk(0.0F, 10);
    walker.walk(90.0F, 10);
    // The engine's work is drained first, then the developer tools' own, and only then is the plot
    // switch reset, so that the last step is still drawn.
    EngineClock::waitUntilIdle();
    DeveloperManager::getInstance()->flush();
    DeveloperParams::resetForTesting();

    const auto updates = plots.updates();
    ASSERT_FALSE(updates.empty());
    // Each step sends a plot, so the last update is the one that covers the whole walk.
    EXPECT_EQ(updates.back().first, "traj_graph");
    rapidjson::Document plot;
    ASSERT_FALSE(plot.Parse(updates.back().second.c_str()).HasParseError());
    EXPECT_EQ(plot["fId"].GetInt(), 11);
    const auto& points = plot["points"].GetArray();
    // The start, the closed northward edge and the eastward edge being walked.
    ASSERT_EQ(points.Size(), 3u);
    EXPECT_DOUBLE_EQ(points[0]["x"].GetDouble(), 10.0);
    EXPECT_DOUBLE_EQ(points[0]["y"].GetDouble(), 20.0);
    EXPECT_NEAR(points[1]["x"].GetDouble(), 10.0, 1e-3);
    // Heading 0 raises y: 10 steps of 0.7 m lead from 20 to about 27.
    EXPECT_GT(points[1]["y"].GetDouble(), 25.0);
    EXPECT_NEAR(points[2]["y"].GetDouble(), points[1]["y"].GetDouble(), 1e-3);
    // Heading 90 raises x in the same way, from 10 to about 17, while y stays put.
    EXPECT_GT(points[2]["x"].GetDouble(), 15.0);
    DeveloperManager::getInstance()->resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp
