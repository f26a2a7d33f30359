#pragma once

#include "engine/map-data/models/general/Transition.h"

namespace VelnoraCpp {

// The form in which the transition collections build their transitions; held as shared pointers to
// Transition.
class InitTransition : public Transition {
  public:
    using Transition::Transition;
};

}  // namespace VelnoraCpp
