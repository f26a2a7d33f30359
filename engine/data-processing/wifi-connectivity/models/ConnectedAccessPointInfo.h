#pragma once

#include <memory>
#include <string>

#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class AccessPointHandOff;
class BuildingAccessPointInfos;

// The access point the phone is connected to, located in the map data: a copy of the connectivity state
// and a copy of the access point's record (its network name and its placement per floor), with the
// hand-off estimate when the phone has just roamed to it from another known access point.
//
// Travels as a shared pointer to a constant record: the manager attaches the hand-off before the first
// broadcast and nothing changes it afterwards, so any thread may read a broadcast record. The record's
// placements refer to the building's access-point collection through plain pointers; the record keeps
// that collection alive when it is given one (the manager always gives it), so a listener may keep the
// record after the map data has let the building go.
class ConnectedAccessPointInfo : public WifiConnectivityState, public AccessPointInfo, public JSONBase {
  public:
    // Copies both; no hand-off. The caller keeps the collection `info` belongs to alive.
    ConnectedAccessPointInfo(const WifiConnectivityState& state, const AccessPointInfo& info);
    // Copies both and shares `records`, the building collection that `info` belongs to, for the
    // record's lifetime; no hand-off.
    ConnectedAccessPointInfo(const WifiConnectivityState& state, const AccessPointInfo& info,
                             std::shared_ptr<const BuildingAccessPointInfos> records);
    // A copy shares the collection and the hand-off.
    ConnectedAccessPointInfo(const ConnectedAccessPointInfo&) = default;
    ~ConnectedAccessPointInfo() override = default;

    // The connection's BSSID and SSID (both bases have one; these are the connectivity state's).
    const std::string& getBssid() const override { return WifiConnectivityState::getBssid(); }
    const std::string& getSsid() const override { return WifiConnectivityState::getSsid(); }

    // The hand-off that ended at this connection; null when there was none.
    const std::shared_ptr<AccessPointHandOff>& getApHandOff() const { return apHandOff; }
    void setApHandOff(std::shared_ptr<AccessPointHandOff> handOff) { apHandOff = std::move(handOff); }

    // Records are never read back: always false.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // One JSON object: "floorId" (the current floor, Current::floor_id, when written); "curAp" when the
    // connection is connected and the access point has a placement on that floor (its "pId", "bId",
    // "fId", "x", "y", "varX", "varY", "covXY"); with a hand-off, "prevAp" in the same form for the
    // previous connection when it is connected and placed on that floor, then "handOff" ("x", "y",
    // "varX", "varY", "covXY") when the hand-off has a position. False when a value is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    std::shared_ptr<AccessPointHandOff> apHandOff;
    std::shared_ptr<const BuildingAccessPointInfos> records_;
};

}  // namespace VelnoraCpp
