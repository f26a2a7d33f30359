#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Common.h"
#include "engine/proto/AnalyticsProto.pb.h"

namespace VelnoraCpp {

class ByteArray;

// The analytics session record: who, on what device and with which software produced the analytics of
// this engine's lifetime. Holds one AnalyticsProto::AnalyticsSession whose start time is the container's
// construction. No lock: its manager uses it on one queue.
class AnalyticsSessionContainer {
  public:
    // Sets `starttime` to now (Unix ms).
    AnalyticsSessionContainer();
    virtual ~AnalyticsSessionContainer() = default;

    // Fills the record from the engine's process-wide state (session and user, mode, versions, device,
    // screen, service providers, application and sensors) and returns it encoded in a new byte array.
    std::shared_ptr<ByteArray> serialize();
    // Clears every field, the start time included.
    void clear();

    // The engine's SDK mode: 1 to 5 kept, any other value 0.
    static AnalyticsProto::CppMode convertEnum(int32_t sdkMode);
    // The device type: Android 1 and iOS 2 kept, any other value 0.
    static AnalyticsProto::DeviceType convertEnum(Common::Device device);

  private:
    AnalyticsProto::AnalyticsSession session_;
};

}  // namespace VelnoraCpp
