#pragma once

namespace VelnoraCpp {

// The end of a possible floor change: `valid` when the vertical transition really ended, false for a
// false transition or one that no validator judged. Times in Unix milliseconds. A plain value.
class FloorChangeValidity {
  public:
    FloorChangeValidity(bool valid, double startTime, double endTime)
        : valid(valid), startTime(startTime), endTime(endTime) {}
    FloorChangeValidity(const FloorChangeValidity&) = default;
    FloorChangeValidity& operator=(const FloorChangeValidity&) = default;
    virtual ~FloorChangeValidity() = default;

    bool valid;
    double startTime;
    double endTime;
};

}  // namespace VelnoraCpp
