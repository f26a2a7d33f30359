#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace VelnoraCpp {

class ConnectedAccessPointInfo;
class IPointAccuracy;

// Where the phone roamed from one known access point to another: the floor of the estimate, the
// connection before and after the roaming, and the estimated place of the roaming as a map point with
// x variance, y variance and x-y covariance (map metres squared).
//
// A value, read directly by its consumers (the particle filter): every field is set by the constructor
// and never changed, so any thread may read it. The two connections are records without a hand-off of
// their own, so a hand-off never keeps a chain of earlier records (or itself) alive.
class AccessPointHandOff {
  public:
    AccessPointHandOff(int32_t floorId, std::shared_ptr<const ConnectedAccessPointInfo> prevAccessPoint,
                       std::shared_ptr<const ConnectedAccessPointInfo> curAccessPoint,
                       std::shared_ptr<const IPointAccuracy> handOffPosition)
        : floorId(floorId),
          prevAccessPoint(std::move(prevAccessPoint)),
          curAccessPoint(std::move(curAccessPoint)),
          handOffPosition(std::move(handOffPosition)) {}
    AccessPointHandOff(const AccessPointHandOff&) = default;
    virtual ~AccessPointHandOff() = default;

    // The floor the estimate is on.
    const int32_t floorId;
    // The connection before the roaming.
    const std::shared_ptr<const ConnectedAccessPointInfo> prevAccessPoint;
    // The connection after the roaming.
    const std::shared_ptr<const ConnectedAccessPointInfo> curAccessPoint;
    // Where the roaming happened: finite values, with an accuracy radius of at least 7.5 m.
    const std::shared_ptr<const IPointAccuracy> handOffPosition;
};

}  // namespace VelnoraCpp
