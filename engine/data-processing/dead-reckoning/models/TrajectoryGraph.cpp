/*
 * Keeps the walked path as a chain of edges and simplifies its recent end by replacing
 * neighbouring edges with their vector sum. Smoothing first moves the lock boundary forward, then
 * joins short edges, then joins edges that meet at a small turn. Each merge also corrects the turn
 * stored in the following edge, because turns are relative to the edge before and that edge's
 * direction has just changed.
 */
#include "engine/data-processing/dead-reckoning/models/TrajectoryGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/utils/helpers/AngleCalc.h"

namespace VelnoraCpp {

namespace {

float wrap(float angle) { return AngleCalc::modNegPi2Pi(angle); }

// Two consecutive edges A then B joined by their vector sum: the joined length, and δ, the joined edge's
// direction relative to A.
struct Join {
    float length;
    float delta;
};

Join join(float lengthA, float lengthB, float rotationB) {
    // Works in A's frame, with A along the x axis, so no absolute heading is needed. Lengths 1 and
    // 1 with a turn of 0.2 give x = 1.980, y = 0.199: length 1.990 and δ = 0.1.
    const float x = lengthA + lengthB * std::cos(rotationB);
    const float y = lengthB * std::sin(rotationB);
    return {std::sqrt(x * x + y * y), wrap(std::atan2(y, x))};
}

}  // namespace

// The capacity member is declared before the buffer, so it already has its value when the buffer
// is built from it.
TrajectoryGraph::TrajectoryGraph() : graph(maxNumEdgesInTrajHistory) {}

void TrajectoryGraph::reset() {
    graph.clear();
    lockActive = false;
    numLockedEdges = 0;
}

void TrajectoryGraph::addSegment(const GraphSegment& segment) { graph.add(segment); }

void TrajectoryGraph::smoothGraph() {
    lockActive = true;
    const auto size = static_cast<int32_t>(graph.size());
    // The locked count only grows here. With 12 edges, 12 - 8 = 4 are locked; if merging leaves
    // 10, the next call gets 2 and keeps 4. The signed size makes a short graph give a negative
    // number instead of wrapping.
    if (size - numUnlockedEdges > numLockedEdges) numLockedEdges = size - numUnlockedEdges;
    if (mergeShortSegmentsEnabled) mergeShortSegments();
    mergeSegmentsWithSmallAngle();
}

bool TrajectoryGraph::isMoving(const GraphSegment& segment) const {
    const double duration_s = (segment.getEndTimeStamp() - segment.getStartTimeStamp()) * 0.001;
    // Divides by the duration, so both callers first check that it is positive. The threshold is
    // 1.15 / 5 = 0.23: 1 metre in 4 s (0.25) is moving, in 5 s (0.20) it is not.
    const auto speed = static_cast<float>(segment.getLength() / duration_s);
    return speed >= minMovingSpeed && !segment.isStationaryFlag();
}

bool TrajectoryGraph::lengthSmoothFlag(size_t index) const {
    // The first edge has no predecessor: a missing neighbour is no agreement.
    if (index == 0 || index + 1 >= graph.size()) return false;
    const GraphSegment* edges[] = {&graph[index - 1], &graph[index], &graph[index + 1]};
    int moving = 0;
    for (const GraphSegment* edge : edges) {
        // The negated comparison also rejects a NaN duration.
        if (!(edge->getEndTimeStamp() - edge->getStartTimeStamp() > 0.0)) return false;
        if (isMoving(*edge)) ++moving;
    }
    // A mix means walking starts or stops near this edge, and merging would blur that change.
    return moving == 0 || moving == 3;
}

bool TrajectoryGraph::angleSmoothFlag(size_t index) const {
    if (index == 0 || index >= graph.size()) return false;
    const GraphSegment& previous = graph[index - 1];
    const GraphSegment& edge = graph[index];
    if (!(previous.getEndTimeStamp() - previous.getStartTimeStamp() > 0.0) ||
        !(edge.getEndTimeStamp() - edge.getStartTimeStamp() > 0.0)) {
        return false;
    }
    // Unlike the length test, two slow edges do not qualify.
    return isMoving(previous) && isMoving(edge);
}

void TrajectoryGraph::erase(size_t index) {
    graph.rerase(graph.begin() + static_cast<std::ptrdiff_t>(index));
}

void TrajectoryGraph::mergeShortSegments() {
    for (size_t i = static_cast<size_t>(std::max(numLockedEdges, 0)); i < graph.size(); ++i) {
        if (graph.size() < 3) break;
        // The last two edges are never merged here.
        if (i + 2 >= graph.size()) continue;
        const GraphSegment p = graph[i];
        const bool isShort = p.getNumSteps() < minSegmentNumSteps || p.getLength() < minSegmentLength;
        if (!isShort || !lengthSmoothFlag(i)) continue;
        const GraphSegment n = graph[i + 1];
        // The edge before this one is locked, so the short edge cannot be shared with it and goes
        // wholly into the next.
        if (static_cast<int32_t>(i) == numLockedEdges) {
            // The first unlocked edge joins the next one.
            const Join j = join(p.getLength(), n.getLength(), n.getVertexRotationAngle());
            GraphSegment joined;
            joined.setLength(j.length);
            joined.setVertexRotationAngle(wrap(p.getVertexRotationAngle() + j.delta));
            // The joined direction is N's heading turned back by the part of N's turn that δ does
            // not cover. The following edge gains that same part, which keeps its own heading
            // unchanged.
            joined.setEdgeHeading(wrap(n.getEdgeHeading() - wrap(n.getVertexRotationAngle() - j.delta)));
            joined.setNumSteps(p.getNumSteps() + n.getNumSteps());
            joined.setStartTimeStamp(p.getStartTimeStamp());
            joined.setEndTimeStamp(n.getEndTimeStamp());
            if (i + 2 < graph.size()) {
                GraphSegment& after = graph[i + 2];
                after.setVertexRotationAngle(
                    wrap(after.getVertexRotationAngle() + wrap(n.getVertexRotationAngle() - j.delta)));
            }
            graph[i] = joined;
            erase(i + 1);
            continue;
        }
        // Split P in half between its neighbours.
        const GraphSegment q = graph[i - 1];
        // Q is unlocked here, since i lies beyond the first unlocked edge, so it may be rewritten.
        const Join j1 = join(q.getLength(), p.getLength() / 2.0F, p.getVertexRotationAngle());
        GraphSegment first;
        first.setLength(j1.length);
        first.setVertexRotationAngle(wrap(q.getVertexRotationAngle() + j1.delta));
        first.setEdgeHeading(wrap(q.getEdgeHeading() + j1.delta));
        first.setNumSteps(q.getNumSteps() + p.getNumSteps() / 2.0F);
        first.setStartTimeStamp(q.getStartTimeStamp());
        // Time is halved like length and steps, and the second edge starts at this midpoint, so no
        // gap or overlap appears. A P from 1000 to 3000 ms is cut at 2000.
        first.setEndTimeStamp(p.getStartTimeStamp() + (p.getEndTimeStamp() - p.getStartTimeStamp()) / 2.0);
        // The turn from the first joined edge to P's remaining half. With P's turn 0.2 and δ 0.1
        // it is 0.1, to which the second join adds its own δ.
        const float halfRotation = wrap(p.getVertexRotationAngle() - j1.delta);
        const Join j2 = join(p.getLength() / 2.0F, n.getLength(), n.getVertexRotationAngle());
        GraphSegment second;
        second.setLength(j2.length);
        second.setVertexRotationAngle(wrap(halfRotation + j2.delta));
        second.setEdgeHeading(wrap(n.getEdgeHeading() - wrap(n.getVertexRotationAngle() - j2.delta)));
        second.setNumSteps(p.getNumSteps() / 2.0F + n.getNumSteps());
        second.setStartTimeStamp(first.getEndTimeStamp());
        second.setEndTimeStamp(n.getEndTimeStamp());
        if (i + 2 < graph.size()) {
            GraphSegment& after = graph[i + 2];
            after.setVertexRotationAngle(
                wrap(after.getVertexRotationAngle() + wrap(n.getVertexRotationAngle() - j2.delta)));
        }
        graph[i - 1] = first;
        graph[i + 1] = second;
        erase(i);
        // The walk goes on at the joined edge that took N's place.
        --i;
    }
}

void TrajectoryGraph::mergeSegmentsWithSmallAngle() {
    for (size_t i = static_cast<size_t>(std::max(numLockedEdges, 0)); i < graph.size(); ++i) {
        // The first unlocked edge and the last edge are never merged here.
        if (static_cast<int32_t>(i) == numLockedEdges || i == 0 || i + 1 >= graph.size()) continue;
        const GraphSegment p = graph[i];
        // The limit is about 20 degrees, and a NaN angle fails the test.
        if (!(std::abs(p.getVertexRotationAngle()) <= maxMergeAngle) || !angleSmoothFlag(i)) continue;
        const GraphSegment q = graph[i - 1];
        const Join j = join(q.getLength(), p.getLength(), p.getVertexRotationAngle());
        GraphSegment joined;
        joined.setLength(j.length);
        joined.setVertexRotationAngle(wrap(q.getVertexRotationAngle() + j.delta));
        joined.setEdgeHeading(wrap(q.getEdgeHeading() + j.delta));
        joined.setNumSteps(q.getNumSteps() + p.getNumSteps());
        joined.setStartTimeStamp(q.getStartTimeStamp());
        joined.setEndTimeStamp(p.getEndTimeStamp());
        GraphSegment& after = graph[i + 1];
        // The unused part of the turn moves on to the next edge, so a steady curve is not
        // flattened without end. With unit edges each turning 0.2, the first merge raises the next
        // turn to 0.3, which still merges; the one after becomes about 0.4 and stops.
        after.setVertexRotationAngle(
            wrap(after.getVertexRotationAngle() + wrap(p.getVertexRotationAngle() - j.delta)));
        graph[i - 1] = joined;
        erase(i);
        // The next edge has moved into slot i, so stepping back lets the loop test it against the
        // joined edge.
        --i;
    }
}

}  // namespace VelnoraCpp
