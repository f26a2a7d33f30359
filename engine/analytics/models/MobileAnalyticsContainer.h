#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/proto/MobileAnalyticsProto.pb.h"

namespace VelnoraCpp {

class ByteArray;

// The mobile-analytics package under construction: one MobileAnalyticsProto::MobileAnalyticsPackage whose
// header (time, session, property) is written only when it is serialised, so that its size between two
// serialisations counts the events alone. No lock: its owner uses it on one queue.
class MobileAnalyticsContainer {
  public:
    MobileAnalyticsContainer() = default;
    virtual ~MobileAnalyticsContainer() = default;

    // Appends a foreground (event type 40) or background (20) event of kind 50 at `time` (Unix ms) on the
    // screen `screen`.
    void addForegroundBackgroundEvent(bool isForeground, const double& time, const std::string& screen);

    // The package's encoded size in bytes; 0 when it is empty.
    int32_t getSize() const;
    // Writes the header (now, the engine's session id and current property), encodes the package into a
    // new byte array and empties it.
    std::shared_ptr<ByteArray> serializeAndClear();

  private:
    MobileAnalyticsProto::MobileAnalyticsPackage package_;
};

}  // namespace VelnoraCpp
