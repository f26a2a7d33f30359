#pragma once

#include "engine/core/models/interfaces/ITimestamp.h"

namespace VelnoraCpp {

// One edge of the trajectory graph: a straight stretch of walking (or standing) from one vertex to the
// next. Lengths in map metres, angles in radians (headings clockwise from map north), times in Unix ms.
// A plain value.
class GraphSegment : public ITimestamp {
  public:
    GraphSegment() = default;
    GraphSegment(float length, float vertexRotationAngle, float edgeHeading, float numSteps,
                 double startTimeStamp, double endTimeStamp, bool stationaryFlag)
        : length_(length),
          vertexRotationAngle_(vertexRotationAngle),
          edgeHeading_(edgeHeading),
          numSteps_(numSteps),
          startTimeStamp_(startTimeStamp),
          endTimeStamp_(endTimeStamp),
          stationaryFlag_(stationaryFlag) {}
    GraphSegment(const GraphSegment&) = default;
    GraphSegment& operator=(const GraphSegment&) = default;
    ~GraphSegment() override = default;

    // The start time stamp; setting it does nothing (use setStartTimeStamp).
    double getTimestamp() const override { return startTimeStamp_; }
    void setTimestamp(double) override {}

    // Straight-line length of the edge.
    float getLength() const { return length_; }
    void setLength(float value) { length_ = value; }
    // The turn at the vertex where this edge begins: its heading less the previous edge's, wrapped.
    float getVertexRotationAngle() const { return vertexRotationAngle_; }
    void setVertexRotationAngle(float value) { vertexRotationAngle_ = value; }
    float getEdgeHeading() const { return edgeHeading_; }
    void setEdgeHeading(float value) { edgeHeading_ = value; }
    // Steps in the edge; fractional after a merge that split an edge.
    float getNumSteps() const { return numSteps_; }
    void setNumSteps(float value) { numSteps_ = value; }
    double getStartTimeStamp() const { return startTimeStamp_; }
    void setStartTimeStamp(double value) { startTimeStamp_ = value; }
    double getEndTimeStamp() const { return endTimeStamp_; }
    void setEndTimeStamp(double value) { endTimeStamp_ = value; }
    // The edge belongs to a stationary period.
    bool isStationaryFlag() const { return stationaryFlag_; }
    void setStationaryFlag(bool value) { stationaryFlag_ = value; }

  private:
    float length_ = 0.0F;
    float vertexRotationAngle_ = 0.0F;
    float edgeHeading_ = 0.0F;
    float numSteps_ = 0.0F;
    double startTimeStamp_ = 0.0;
    double endTimeStamp_ = 0.0;
    bool stationaryFlag_ = false;
};

}  // namespace VelnoraCpp
