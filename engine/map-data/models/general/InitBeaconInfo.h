#pragma once

#include "engine/map-data/models/general/BeaconInfo.h"

namespace VelnoraCpp {

// The form in which the building collection builds its beacon infos; held as shared pointers to
// BeaconInfo.
class InitBeaconInfo : public BeaconInfo {
  public:
    using BeaconInfo::BeaconInfo;
};

}  // namespace VelnoraCpp
