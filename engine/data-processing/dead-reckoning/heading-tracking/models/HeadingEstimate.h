#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Which heading a HeadingEstimate carries. The internal-state record knows the values 0, 100, 125, 150,
// 200, 300, 400, 500 and 600; heading tracking makes the two named here.
enum HeadingEstimateType : int32_t {
    // The phone heading and its standard deviation from the attitude filter; the only kind the blue dot
    // takes.
    PHONE_HEADING = 100,
    // The same heading and deviation, made for the internal-state record.
    PHONE_HEADING_CORRECTED = 150,
};

// One heading event: a heading (radians, clockwise from true north) of a given kind with its standard
// deviation (radians). Built once and shared as a pointer to a constant object, so any thread may read
// it.
class HeadingEstimate {
  public:
    HeadingEstimate(HeadingEstimateType type, float heading, float headingErrStd, bool reverseable = false)
        : type(type), heading(heading), headingErrStd(headingErrStd), reverseable(reverseable) {}
    virtual ~HeadingEstimate() = default;

    HeadingEstimateType type;
    // Radians.
    float heading;
    // Radians: the standard deviation of `heading`.
    float headingErrStd;
    // Whether the heading may be the reverse of the true one; false in every estimate heading tracking
    // makes.
    bool reverseable;
};

}  // namespace VelnoraCpp
