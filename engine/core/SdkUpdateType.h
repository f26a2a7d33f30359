#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Progress codes reported to the host with property-list downloads. Texts come from
// Common::getSdkUpdate.
enum SdkUpdateType : int32_t {
    SDK_NO_UPDATE = 0,
    SDK_FETCHING_PROPERTY_LIST = 19,
};

}  // namespace VelnoraCpp
