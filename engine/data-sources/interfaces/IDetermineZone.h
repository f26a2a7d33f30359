#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

class IMercator;
class IZone;

// Resolves a map point and a floor level (the venue's indoor-map ordinal) to the property, building and
// floor that contain it. Declared here for the intake, which resolves platform indoor fixes through it;
// implemented by the positioning side (the data-processing hub and the service manager that forwards to
// it). Called synchronously; an implementation may wait for a task on another queue.
class IDetermineZone {
  public:
    virtual ~IDetermineZone() = default;

    // The zone of `point` (map metres, borrowed) on the floor with ordinal `level`, or null when none.
    virtual std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) = 0;
};

}  // namespace VelnoraCpp
