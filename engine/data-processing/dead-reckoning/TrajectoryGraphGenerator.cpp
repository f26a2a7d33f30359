/*
 * Applies each queued step to one open edge, held as a resultant vector, and to the graph of
 * closed edges. A step first settles whether the user stands still, then may close the open edge,
 * and only then is added to the vector, so it counts towards the new edge. Publishing and plotting
 * work on a copy of the graph with the open edge appended, which leaves the live state alone. That
 * state has no lock: tasks on one queue own it, and `reset` changes it only while that queue is
 * stopped.
 */
#include "engine/data-processing/dead-reckoning/TrajectoryGraphGenerator.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/TrajectoryGraphListener.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSetListenerTaskTag[] = "4239";
constexpr char kStepTaskTag[] = "102";
constexpr char kIsUserMovingUpdateTaskTag[] = "104";
constexpr char kGraphUpdateTaskTag[] = "103";
constexpr char kPlotTaskTag[] = "105";

constexpr float kRadToDeg = 57.295776F;
// A step this long after the previous one counts as stationary.
constexpr double kStationaryGap_ms = 3000.0;
// A pose change within this time of the last edge's end that turns the path by this much resets map
// matching.
constexpr double kPoseChangeWindow_ms = 2000.0;
// About 40 degrees.
constexpr float kPoseChangeRotation = 0.6981317F;

// Keeps a heading difference within half a turn: from 3.0 to -3.0 rad is about 0.28, not -6.0.
float wrap(float angle) { return AngleCalc::modNegPi2Pi(angle); }

}  // namespace

TrajectoryGraphGenerator::TrajectoryGraphGenerator()
    : plotQueue(std::string(kLogTag) + "Test"), queue(kLogTag) {}

TrajectoryGraphGenerator::~TrajectoryGraphGenerator() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed = true;
    // The step queue stops first because its tasks post to the plot queue. The timer needs its
    // explicit stop: as a member it is destroyed after both queues, and its callback posts to one
    // of them.
    queue.stopAndEmptyQueue(false);
    plotQueue.stopAndEmptyQueue(false);
    updateTimer.stop();
}

void TrajectoryGraphGenerator::setTrajectoryGraphListener(TrajectoryGraphListener* listener) {
    // Queued so that the pointer changes in order with the snapshots: a publication posted earlier
    // still goes to the previous listener.
    queue.enqueueWork(
        kSetListenerTaskTag, [this, listener] { trajectoryGraphListener = listener; },
        SerialExecutionQueue::CRITICAL);
}

void TrajectoryGraphGenerator::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (step == nullptr) return;
    // The task keeps the step itself: a step is immutable, and every step handed in is processed.
    queue.enqueueWork(
        kStepTaskTag, [this, step = std::move(step)] { addStepEvent(step); }, SerialExecutionQueue::CRITICAL);
}

void TrajectoryGraphGenerator::onIsUserMovingUpdate(bool stationary) {
    // Only stores the flag. It takes effect at the next step, which is where edges are closed.
    queue.enqueueWork(
        kIsUserMovingUpdateTaskTag, [this, stationary] { stationaryFromDetector = stationary; },
        SerialExecutionQueue::CRITICAL);
}

void TrajectoryGraphGenerator::processTrajectoryGraphUpdate() {
    queue.enqueueWork(
        kGraphUpdateTaskTag,
        [this] {
            const std::shared_ptr<TrajectoryGraph> snapshot = updateTrajGraphWithCurResultantVector();
            CircularBuffer<GraphSegment>& edges = snapshot->getGraph();
            // A last edge of 1 or 2 steps is left out, one of 3 stays. Only the snapshot loses it;
            // the live state keeps those steps for a later publication.
            if (!edges.empty() && edges.back().getNumSteps() <= 2.0F) edges.pop_back();
            estimateTrajectoryGraphBias(snapshot);
            if (trajectoryGraphListener != nullptr && !edges.empty()) {
                trajectoryGraphListener->onTrajectoryGraphUpdate(snapshot);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void TrajectoryGraphGenerator::reset() {
    debugLog.d("%s inReset", kLogTag);
    // The timer stops before the queue, since its callback posts there; the state below is then
    // free to be changed from this thread.
    stopTrajectoryGraphTimer();
    queue.stopAndEmptyQueue(false);
    resultantVector.clear();
    lastEdgeHeading = 0.0F;
    edgeStartTimestamp = 0.0;
    graph.reset();
    // Both flags start equal, so the first step closes no edge unless the detector's flag changes
    // or a turn is seen in between.
    isStationary = stationaryFromDetector;
    wasStationary = stationaryFromDetector;
    // Restarted only once the state is rewritten, because tasks read it without a lock.
    queue.start();
    startTrajectoryGraphTimer();
}

void TrajectoryGraphGenerator::startTrajectoryGraphTimer() {
    updateTimer.start(
        updatePeriodMs,
        [this] {
            debugLog.d("%s Update Trajectory Graph", kLogTag);
            processTrajectoryGraphUpdate();
        },
        false);
}

void TrajectoryGraphGenerator::stopTrajectoryGraphTimer() { updateTimer.stop(); }

void TrajectoryGraphGenerator::addStepEvent(const std::shared_ptr<const Step>& step) {
    debugLog.d("%s inAddStepEvent, in executor", kLogTag);
    const double t = step->unixTime_ms;
    // A NaN time would make the gap comparison below false and spoil the edge's start, so such a
    // step is dropped whole.
    if (!std::isfinite(t)) return;
    // 0.0 stands for no start yet; later edges get theirs in `createNewEdge`.
    if (edgeStartTimestamp.load() == 0.0) edgeStartTimestamp = t;

    const double lastStep = resultantVector.getLastStepTimestamp();
    // A long gap overrides the detector's flag: after a step at 7000 ms, one at 10000 ms counts as
    // stationary, while one at 9999 ms takes the flag. A last time of 0.0 means there is no step
    // to compare with.
    isStationary = (lastStep != 0.0 && t - lastStep >= kStationaryGap_ms) ? true : stationaryFromDetector;

    const float h = LongTermResultantVector::stepHeading(*step);
    const float angleFromFirst = wrap(h - resultantVector.getFirstStepHeading());
    const float angleFromResultant = wrap(h - resultantVector.getResultantHeading());
    const bool was = wasStationary.load();
    bool closeEdge = false;
    if (!was && !isStationary) {
        // Two limits, 30° from the first step and 15° from the resultant. With the first step at
        // 0° and the resultant at 10°, a step at 28° passes the first limit but is 18° off the
        // resultant, so the edge closes. An edge without steps has no heading to compare.
        closeEdge =
            resultantVector.getNumSteps() > 0 && (std::abs(angleFromFirst) > newEdgeAngleThreshold ||
                                                  std::abs(angleFromResultant) > newEdgeAngleThreshold / 2);
    } else if (was != isStationary) {
        // Walking stops or resumes.
        closeEdge = true;
    }
    // Must come before `processStep`, or the turning step would be counted in the edge it ends.
    if (closeEdge) createNewEdge(t);

    resultantVector.processStep(step, Current::real_to_map_scf.load());

    if (step->poseChangeDetected.value_or(false)) {
        const float rotation = wrap(resultantVector.getResultantHeading() - lastEdgeHeading.load());
        debugLog.e("%s inAddStepEvent, pose change detected, rotationAngle: %.2f", kLogTag,
                   static_cast<double>(rotation * kRadToDeg));
        const CircularBuffer<GraphSegment>& edges = graph.getGraph();
        if (!edges.empty() && t - edges.back().getEndTimeStamp() <= kPoseChangeWindow_ms &&
            std::abs(rotation) >= kPoseChangeRotation) {
            debugLog.e(
                "%s inAddStepEvent, pose change detected, map matching should be reset, rotationAngle: %.2f",
                kLogTag, static_cast<double>(rotation * kRadToDeg));
            debugLog.e("MapMatcher Reset (Traj Graph) - Due to pose change");
            return;
        }
    }
    if (DeveloperParams::plot_inertials_traj_graph) plotTrajectoryGraph();
    wasStationary = isStationary;
}

void TrajectoryGraphGenerator::plotTrajectoryGraph() {
    // Copied here, on the step queue, so that the drawing task never reads the live graph.
    const std::shared_ptr<const TrajectoryGraph> snapshot = updateTrajGraphWithCurResultantVector();
    plotQueue.enqueueWork(
        kPlotTaskTag,
        [snapshot] {
            const int32_t floorId = Current::floor_id.load();
            // Without a user position there is no place to start the drawing from.
            const std::optional<Position> user = Current::user_position.get();
            if (!user) return;
            std::vector<Mercator> points{Mercator(user->getX(), user->getY())};
            for (const GraphSegment& edge : snapshot->getGraph()) {
                // This reference is read only while the new coordinates are computed, before
                // `emplace_back` can move the points. Headings run clockwise from the y axis: a 10
                // m edge at π/2 adds 10 to x and nothing to y.
                const Mercator& last = points.back();
                points.emplace_back(last.getX() + edge.getLength() * std::sin(edge.getEdgeHeading()),
                                    last.getY() + edge.getLength() * std::cos(edge.getEdgeHeading()));
            }
            DeveloperManager::getInstance()->plotListOfPoint("traj_graph", floorId, points);
        },
        SerialExecutionQueue::CRITICAL);
}

void TrajectoryGraphGenerator::createNewEdge(double time_ms) {
    debugLog.d("%s inFuncCreateNewEdge, %s", kLogTag, resultantVector.toString().c_str());
    const float heading = resultantVector.getResultantHeading();
    // `lastEdgeHeading` must still be the previous edge's here: going from 0.2 to 0.9 rad records
    // a turn of 0.7. `wasStationary` likewise predates the current step, so it describes the edge
    // being closed.
    const GraphSegment edge(resultantVector.getDistVectorSumByHeading(),
                            wrap(heading - lastEdgeHeading.load()), heading,
                            static_cast<float>(resultantVector.getNumSteps()), edgeStartTimestamp.load(),
                            time_ms, wasStationary.load());
    graph.addSegment(edge);
    lastEdgeHeading = heading;
    edgeStartTimestamp = time_ms;
    resultantVector.clear();
    graph.smoothGraph();
}

std::shared_ptr<TrajectoryGraph> TrajectoryGraphGenerator::updateTrajGraphWithCurResultantVector() const {
    auto snapshot = std::make_shared<TrajectoryGraph>(graph);
    // With no open edge to append, the copy holds closed edges only.
    if (resultantVector.getNumSteps() < 1) return snapshot;
    if (static_cast<int32_t>(snapshot->getGraph().size()) >= snapshot->getMaxNumEdgesInTrajHistory()) {
        // Lowers the count in the copy only, so repeated snapshots of a full history do not add up
        // in the live graph.
        snapshot->setNumLockedEdges(snapshot->getNumLockedEdges() - 1);
        debugLog.d(
            "%s inFuncUpdateTrajGraphWithCurResultantVector, numLockedEdges is decremented, numLockedEdges: "
            "%i, "
            "graphSize: %i",
            kLogTag, snapshot->getNumLockedEdges(), static_cast<int>(snapshot->getGraph().size()));
    }
    const float heading = resultantVector.getResultantHeading();
    // Unlike a closed edge, which ends at the time of the step that closed it, the open one ends
    // at its own last step.
    snapshot->addSegment(
        GraphSegment(resultantVector.getDistVectorSumByHeading(), wrap(heading - lastEdgeHeading.load()),
                     heading, static_cast<float>(resultantVector.getNumSteps()), edgeStartTimestamp.load(),
                     resultantVector.getLastStepTimestamp(), wasStationary.load()));
    return snapshot;
}

void TrajectoryGraphGenerator::estimateTrajectoryGraphBias(const std::shared_ptr<TrajectoryGraph>&) {}

}  // namespace VelnoraCpp
