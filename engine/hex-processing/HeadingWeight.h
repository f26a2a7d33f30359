#pragma once

namespace VelnoraCpp {

// One way through a hexagon: a map heading (radians) and the relative weight of movement along it.
// A plain value whose fields are read directly.
class HeadingWeight {
  public:
    HeadingWeight(float heading, float weight);
    HeadingWeight(const HeadingWeight&) = default;
    HeadingWeight& operator=(const HeadingWeight&) = default;
    virtual ~HeadingWeight() = default;

    // The map heading of the way, radians (not wrapped into [0, 2 pi)).
    float heading;
    // The relative weight of that heading.
    float weight;
};

}  // namespace VelnoraCpp
