#pragma once

namespace VelnoraCpp {

// A distance and walking-time estimate: real metres and minutes (every routing estimate walks at
// 1 m/s). A plain value record with public fields, so that the route model can sum estimates into one;
// shared through shared pointers and otherwise not changed after creation. Not synchronised.
class DistanceTime {
  public:
    // 0 m and 0 minutes.
    DistanceTime();
    // `distanceInMeters` real metres and `timeInMinutes` minutes, taken as given.
    DistanceTime(float distanceInMeters, double timeInMinutes);
    virtual ~DistanceTime() = default;

    float getDistanceInMeters() const { return distanceInMeters; }
    double getTimeInMinutes() const { return timeInMinutes; }

    // Adds `other`'s distance and time to this one. Sums of finite distances stay finite: one past the
    // float range (a route to a place given light-years away) is the largest float, never infinity.
    void add(const DistanceTime& other);

    // Real metres.
    float distanceInMeters;
    // Minutes.
    double timeInMinutes;
};

}  // namespace VelnoraCpp
