#pragma once

#include "engine/map-data/models/general/BarometerLandmark.h"

namespace VelnoraCpp {

// The form in which the floor collections build their landmarks; held as shared pointers to
// BarometerLandmark.
class InitBarometerLandmark : public BarometerLandmark {
  public:
    using BarometerLandmark::BarometerLandmark;
};

}  // namespace VelnoraCpp
