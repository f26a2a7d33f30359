#pragma once

// Identifiers the positioning requests carry.

#include <string>

namespace Velnora {

class VLPositioningMeta {
  public:
    VLPositioningMeta() = delete;
    // The platform's vendor identifier of the device in its standard textual form, or "NOID" when the
    // platform gives none; read once per process (thread-safe), the same text afterwards.
    static const std::string& deviceId();
};

}  // namespace Velnora
