#pragma once

#include <cstdint>
#include <string>

#include "engine/core/models/interfaces/IZone.h"

namespace PositioningProto {
class BeaconInfo;
}  // namespace PositioningProto

namespace VelnoraCpp {

class IParentMercatorOffset;

// One BLE beacon's identity: BSSID (the key under which the building collection stores it), name,
// proximity UUID, major and minor. It belongs to no single floor.
//
// Built once from map data; the engine does not change it afterwards, so any thread may read it (the
// setters are for its creator). The parent (the building's beacon collection) is not owned and must
// outlive it.
class BeaconInfo : public IZone {
  public:
    // The beacon `bssid`; name, proximity UUID, major and minor from `message` (its floor id is not read).
    // `parent` may be null (ids -1).
    BeaconInfo(const PositioningProto::BeaconInfo& message, const IParentMercatorOffset* parent,
               std::string bssid);
    BeaconInfo(const BeaconInfo&) = default;
    BeaconInfo& operator=(const BeaconInfo&) = default;
    ~BeaconInfo() override = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    // Always -1: a beacon belongs to no single floor.
    int32_t getFloorId() const override { return -1; }

    // The beacon's identifier, as the caller gave it.
    const std::string& getBssid() const { return bssid_; }
    // The beacon's name.
    const std::string& getSsid() const { return ssid_; }
    // The iBeacon proximity UUID as text, exactly as the map data gives it.
    const std::string& getProximityUUID() const { return proximityUuid_; }
    // The iBeacon major and minor numbers.
    int32_t getMajor() const { return major_; }
    int32_t getMinor() const { return minor_; }

    // Replace one field.
    void setBssid(const std::string& bssid) { bssid_ = bssid; }
    void setSsid(const std::string& ssid) { ssid_ = ssid; }
    void setProximityUUID(const std::string& proximityUuid) { proximityUuid_ = proximityUuid; }
    void setMajor(int32_t major) { major_ = major; }
    void setMinor(int32_t minor) { minor_ = minor; }

  private:
    const IParentMercatorOffset* parent_;
    std::string bssid_;
    std::string ssid_;
    std::string proximityUuid_;
    int32_t major_;
    int32_t minor_;
};

}  // namespace VelnoraCpp
