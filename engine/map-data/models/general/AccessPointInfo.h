#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/general/AccessPointCovar.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class AccessPointInfo;
}  // namespace PositioningProto

namespace VelnoraCpp {

class IParentMercatorOffset;

// One radio transmitter heard by RSS (a Wi-Fi access point or a BLE transmitter), identified by its BSSID,
// with its network name and, for every floor on which it is heard, its placement on that floor.
//
// Built once from map data and read-only afterwards; any thread may read it. Copies share the placement
// objects, whose parent stays the info they were built by. The parent (the building's access point
// collection) is not owned and must outlive the info.
class AccessPointInfo {
  public:
    // The info of the transmitter `bssid` (the key under which the building collection stores it); the
    // placements of `message` are stored under their floor ids (a repeated floor keeps the later one).
    // `parent` may be null (ids -1, offsets 0.0).
    AccessPointInfo(const PositioningProto::AccessPointInfo& message, const IParentMercatorOffset* parent,
                    std::string bssid);
    AccessPointInfo(const AccessPointInfo&) = default;
    AccessPointInfo& operator=(const AccessPointInfo&) = default;
    virtual ~AccessPointInfo() = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const;
    int32_t getBuildingId() const;
    // The parent's offsets in map metres, 0.0 each without a parent.
    double getXOffset() const;
    double getYOffset() const;
    // The transmitter's identifier, as the caller gave it.
    const std::string& getBssid() const { return bssid_; }
    // The network name.
    const std::string& getSsid() const { return ssid_; }
    // The placements by floor id.
    const HashMap<int32_t, AccessPointCovar>& getFloorCovarMap() const { return floorCovarMap_; }
    // The placement on floor `floorId`; null when the transmitter is not heard there.
    std::shared_ptr<AccessPointCovar> getFloorAccessPointCovar(int32_t floorId) const;

  private:
    const IParentMercatorOffset* parent_;
    std::string bssid_;
    std::string ssid_;
    HashMap<int32_t, AccessPointCovar> floorCovarMap_;
};

}  // namespace VelnoraCpp
