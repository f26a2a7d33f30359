#pragma once

// An error the platform reports in place of a result (for example the location service when it cannot
// fix the device's position): its domain, its code within that domain and a text for people. A plain
// value; nothing in it is interpreted by the bridge.

#include <cstdint>
#include <string>

namespace Velnora {

struct PlatformError {
    std::string domain;
    int64_t code = 0;
    std::string localizedDescription;
};

}  // namespace Velnora
