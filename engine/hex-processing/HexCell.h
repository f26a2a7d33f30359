#pragma once

#include <vector>

#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

// One hexagon as a shape on the map: its centre, circumradius in metres and rotation in radians
// (corners at angle + 30 degrees + k * 60 degrees). A plain value.
class HexCell {
  public:
    // The hexagon centred at `centroid` with circumradius `size` turned by `angle`.
    HexCell(const Mercator& centroid, float size, float angle);
    HexCell(const HexCell&) = default;
    HexCell& operator=(const HexCell&) = default;

    // A copy of the centre.
    Mercator getCentroid() const { return centroid_; }
    void setCentroid(const Mercator& centroid) { centroid_ = centroid; }
    float getSize() const { return size_; }
    void setSize(float size) { size_ = size; }
    float getAngle() const { return angle_; }
    void setAngle(float angle) { angle_ = angle; }

    // Moves the cell so that its centre is `point`.
    void shiftHexCell(const Mercator& point);
    // Turns the cell by `delta` radians.
    void rotateHexCell(const float& delta);
    // Multiplies the circumradius by `factor`.
    void scaleHexCell(const float& factor);

    // The area of the hexagon, square metres.
    float getHexArea() const;
    // The six corners, anticlockwise from angle + 30 degrees.
    std::vector<Mercator> getVertices() const;
    // The six edges: corner i to corner i + 1 for i = 0 to 4, then corner 5 to corner 0.
    std::vector<LineSegment> getLines() const;
    // The six cells around this one, of the same size and angle, in neighbour order.
    std::vector<HexCell> getNeighbors() const;

  private:
    Mercator centroid_;
    float size_;
    float angle_;
};

}  // namespace VelnoraCpp
