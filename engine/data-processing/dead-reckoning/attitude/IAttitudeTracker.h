#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/utils/math/Quaternion.h"

namespace VelnoraCpp {

// The phone's attitude: rotations between the phone frame and north-east-down, the heading of the phone
// from true north (radians, clockwise) with its standard deviation, and when the magnetic field was last
// usable. Every operation may be called from any thread; results are copies.
class IAttitudeTracker {
  public:
    virtual ~IAttitudeTracker() = default;

    // The first three elements of `v`, a phone-frame vector, rotated into north-east-down.
    virtual std::vector<float> toGlobalFrame(const std::vector<float>& v) const = 0;
    // The first three elements of `v`, a north-east-down vector, rotated into the phone frame.
    virtual std::vector<float> toPhoneFrame(const std::vector<float>& v) const = 0;
    // The global gravity reference rotated into the phone frame.
    virtual std::vector<float> getGravityPhone() const = 0;
    // Radians from true north, clockwise.
    virtual float getPhoneHeading() const = 0;
    // Radians: the standard deviation that stands for the estimate's confidence.
    virtual float getPhoneHeadingStd() const = 0;
    // Unix milliseconds of the last magnetic heading update (sample clock).
    virtual double getLastMagHeadingUpdateTimestamp_ms() const = 0;
    // Unix milliseconds of the last sample judged magnetically disturbed (sample clock).
    virtual double getLastMagneticDisturbanceTimestamp_ms() const = 0;
    // A new quaternion (w, x, y, z) rotating phone-frame vectors into north-east-down.
    virtual std::shared_ptr<const Quaternion<float>> getPhoneQuaternion() const = 0;

    // A heading (radians from true north, clockwise) and its standard deviation.
    struct Heading {
        float heading = 0.0F;
        float headingStd = 0.0F;
    };
    // The phone heading and its standard deviation as they stood after the samples up to `unixTime_ms`
    // (sample clock), once the tracker has taken in every such sample that reached it: the same answer
    // however far the tracker has got since. Empty from a tracker that keeps no such history. May wait
    // for the tracker's own processing; never call it from there.
    virtual std::optional<Heading> getPhoneHeadingUpTo(double /*unixTime_ms*/) const { return std::nullopt; }
};

}  // namespace VelnoraCpp
