#pragma once

// Time unit conversions for the SDK layer, by multiplication only. Class-level only; any thread.

namespace Velnora {

class VLObjcUnitUtils {
  public:
    VLObjcUnitUtils() = delete;

    // Nanoseconds to seconds: `ns` times 1e-9.
    static double convertNsToS(double ns) { return ns * 1e-9; }
    // Milliseconds to seconds: `ms` times 0.001.
    static double convertMsToS(double ms) { return ms * 0.001; }
    // Seconds to milliseconds: `s` times 1000.
    static double convertSToMs(double s) { return s * 1000.0; }
};

}  // namespace Velnora
