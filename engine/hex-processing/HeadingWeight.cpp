#include "engine/hex-processing/HeadingWeight.h"

namespace VelnoraCpp {

HeadingWeight::HeadingWeight(float heading, float weight) : heading(heading), weight(weight) {}

}  // namespace VelnoraCpp
