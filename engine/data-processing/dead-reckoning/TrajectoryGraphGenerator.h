#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/models/LongTermResultantVector.h"
#include "engine/data-processing/dead-reckoning/models/TrajectoryGraph.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class Step;
class TrajectoryGraphListener;

// Condenses the stream of steps into a short polyline: straight edges joined at vertices where the walking
// direction turned by more than 30° from the edge's first step (or 15° from its resultant), or where
// walking stopped or resumed. Recent edges are merged and smoothed as new ones arrive (TrajectoryGraph);
// every 20 s after `reset` a snapshot, with the edge being walked appended, goes to the listener.
//
// Threads: every operation posts a task on the generator's queue and returns, except `reset`, which runs
// on the caller's thread after stopping the queue. The listener is called from the queue. A step task
// holds its step, so every step handed in is processed, in order.
class TrajectoryGraphGenerator : public RealTimeStepListener, public IsMovingListener {
  public:
    static constexpr char kLogTag[] = "TrajectoryGraphGenerator:";

    TrajectoryGraphGenerator();
    // Stops the queue (dropping pending tasks, waiting for a running one) and the timer.
    ~TrajectoryGraphGenerator() override;
    TrajectoryGraphGenerator(const TrajectoryGraphGenerator&) = delete;
    TrajectoryGraphGenerator& operator=(const TrajectoryGraphGenerator&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    // `stationary` is true when the user stands still, as on the hub's moving channel.
    void onIsUserMovingUpdate(bool stationary) override;

    // The receiver of snapshots (borrowed; may be null).
    void setTrajectoryGraphListener(TrajectoryGraphListener* listener);
    // Posts a publication of the current snapshot.
    void processTrajectoryGraphUpdate();
    // Back to the initial data state (keeping the last stationary flag received), then starts the 20 s
    // publication timer. Not on the generator's queue.
    void reset();
    void startTrajectoryGraphTimer();
    void stopTrajectoryGraphTimer();

    // The queue, so that owners and tests can wait for the tasks posted so far.
    SerialExecutionQueue& getExecutor() { return queue; }

  private:
    void addStepEvent(const std::shared_ptr<const Step>& step);
    void createNewEdge(double time_ms);
    // Posts the developer plot of the graph and the edge being walked (task "105" on the plot queue).
    void plotTrajectoryGraph();
    std::shared_ptr<TrajectoryGraph> updateTrajGraphWithCurResultantVector() const;
    void estimateTrajectoryGraphBias(const std::shared_ptr<TrajectoryGraph>& graph);

    // Members below are touched only by tasks on `queue` (and by `reset` while the queue is stopped); the
    // three atomics are the Part's shared values.
    TrajectoryGraphListener* trajectoryGraphListener = nullptr;
    LongTermResultantVector resultantVector;
    std::atomic<float> lastEdgeHeading{0.0F};
    std::atomic<double> edgeStartTimestamp{0.0};
    const float newEdgeAngleThreshold = 0.5235988F;
    TrajectoryGraph graph;
    bool stationaryFromDetector = false;
    bool isStationary = false;
    std::atomic<bool> wasStationary{false};
    const int32_t updatePeriodMs = 20000;
    std::atomic<bool> beingDestroyed{false};
    CallbackTimer updateTimer;
    // Declared last: built after, and stopped before, the state their tasks use. The plot queue's tasks
    // use only the copies they carry.
    SerialExecutionQueue plotQueue;
    SerialExecutionQueue queue;
};

}  // namespace VelnoraCpp
