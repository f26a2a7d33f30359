#pragma once

#include "engine/map-data/models/general/AccessPointCovar.h"

namespace VelnoraCpp {

// The form in which the access point infos build their floor placements; held as shared pointers to
// AccessPointCovar.
class InitAccessPointCovar : public AccessPointCovar {
  public:
    using AccessPointCovar::AccessPointCovar;
};

}  // namespace VelnoraCpp
