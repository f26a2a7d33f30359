#pragma once

#include <cstdint>

#include "engine/data-processing/dead-reckoning/models/GraphSegment.h"
#include "engine/utils/data-structures/CircularBuffer.h"

namespace VelnoraCpp {

// The bounded list of trajectory-graph edges, oldest first, with the rules that merge recent edges: short
// edges are joined with their neighbours and edges meeting at a small turn are joined, while the edges
// before the newest `numUnlockedEdges` are locked and never change again. A full buffer drops its oldest
// edge. A plain value (copies carry every field and edge); no lock: its owner serialises its use.
class TrajectoryGraph {
  public:
    TrajectoryGraph();
    TrajectoryGraph(const TrajectoryGraph&) = default;
    TrajectoryGraph& operator=(const TrajectoryGraph&) = default;
    virtual ~TrajectoryGraph() = default;

    // Empties the graph and unlocks everything.
    void reset();
    CircularBuffer<GraphSegment>& getGraph() { return graph; }
    const CircularBuffer<GraphSegment>& getGraph() const { return graph; }
    // Appends a copy of `segment` (dropping the oldest edge when full).
    void addSegment(const GraphSegment& segment);
    // Locks all but the newest unlocked edges, then runs the short-segment merge (when enabled) and the
    // small-angle merge over the unlocked edges.
    void smoothGraph();
    int32_t getNumLockedEdges() const { return numLockedEdges; }
    void setNumLockedEdges(int32_t value) { numLockedEdges = value; }
    bool isLockActive() const { return lockActive; }
    int32_t getMaxNumEdgesInTrajHistory() const { return maxNumEdgesInTrajHistory; }

  private:
    void mergeShortSegments();
    void mergeSegmentsWithSmallAngle();
    // Whether the edge at `index` and its two neighbours all move, or all are slow; false when a
    // neighbour is missing or an edge has no duration.
    bool lengthSmoothFlag(size_t index) const;
    // Whether the edge at `index` and the one before both move; false when there is none before.
    bool angleSmoothFlag(size_t index) const;
    bool isMoving(const GraphSegment& segment) const;
    void erase(size_t index);

    bool mergeShortSegmentsEnabled = true;
    float maxMergeAngle = 0.34906584F;
    float minSegmentNumSteps = 2.0F;
    float minSegmentLength = 1.0F;
    int32_t numUnlockedEdges = 8;
    float referenceSpeed = 1.15F;
    float referenceSpeedDivisor = 5.0F;
    // Map metres per second at or above which an edge counts as moving.
    float minMovingSpeed = referenceSpeed / referenceSpeedDivisor;
    int32_t maxNumEdgesInTrajHistory = 100;
    CircularBuffer<GraphSegment> graph;
    bool lockActive = false;
    // Edges [0, numLockedEdges) are locked.
    int32_t numLockedEdges = 0;
};

}  // namespace VelnoraCpp
