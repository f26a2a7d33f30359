/*
 * Turns an access-point record into one JSON object for a single floor: the connection itself,
 * then the connection before it and the estimated place of the roam, if there was one. Parts that
 * are absent are left out and count as success, while the first failed write ends the call with
 * false and leaves the object unfinished. The constructors attach no hand-off, so one has to be
 * set before writing for it to appear.
 */
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"

#include <cstdint>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"

namespace VelnoraCpp {

namespace {

// Writes `key` and the placement of `connection` on `floorId` as one object, when the connection is
// connected and placed there; true when nothing was due or everything was written.
bool writePlacement(JSONBase::Writer* writer, const char* key, const ConnectedAccessPointInfo& connection,
                    int32_t floorId) {
    if (!connection.isConnected()) return true;
    const std::shared_ptr<AccessPointCovar> placement = connection.getFloorAccessPointCovar(floorId);
    if (placement == nullptr) return true;
    // Both appendSerialize calls add to the object opened here, so they must stay between
    // StartObject and EndObject.
    return writer->Key(key) && writer->StartObject() && IZone::appendSerialize(*placement, writer) &&
           IPointAccuracy::appendSerialize(*placement, writer) && writer->EndObject();
}

}  // namespace

ConnectedAccessPointInfo::ConnectedAccessPointInfo(const WifiConnectivityState& state,
                                                   const AccessPointInfo& info)
    : WifiConnectivityState(state), AccessPointInfo(info) {}

ConnectedAccessPointInfo::ConnectedAccessPointInfo(const WifiConnectivityState& state,
                                                   const AccessPointInfo& info,
                                                   std::shared_ptr<const BuildingAccessPointInfos> records)
    : WifiConnectivityState(state), AccessPointInfo(info), records_(std::move(records)) {}

bool ConnectedAccessPointInfo::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool ConnectedAccessPointInfo::serializeToWriter(Writer* writer) const {
    // The floor is read once and reused, so that "floorId" and both placements agree even if the
    // current floor changes during the call.
    const int32_t floorId = Current::floor_id.load();
    if (!writer->StartObject() || !writer->Key("floorId") || !writer->Int(floorId)) return false;
    if (!writePlacement(writer, "curAp", *this, floorId)) return false;
    if (apHandOff != nullptr) {
        // A previous connection with no placement on this floor still returns true here, so
        // "handOff" can appear without "prevAp".
        if (apHandOff->prevAccessPoint != nullptr &&
            !writePlacement(writer, "prevAp", *apHandOff->prevAccessPoint, floorId)) {
            return false;
        }
        if (apHandOff->handOffPosition != nullptr) {
            if (!writer->Key("handOff") || !writer->StartObject() ||
                !IPointAccuracy::appendSerialize(*apHandOff->handOffPosition, writer) ||
                !writer->EndObject()) {
                return false;
            }
        }
    }
    return writer->EndObject();
}

}  // namespace VelnoraCpp
