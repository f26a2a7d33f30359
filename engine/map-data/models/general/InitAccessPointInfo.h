#pragma once

#include "engine/map-data/models/general/AccessPointInfo.h"

namespace VelnoraCpp {

// The form in which the building collection builds its access point infos; held as shared pointers to
// AccessPointInfo.
class InitAccessPointInfo : public AccessPointInfo {
  public:
    using AccessPointInfo::AccessPointInfo;
};

}  // namespace VelnoraCpp
