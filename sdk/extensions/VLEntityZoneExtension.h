#pragma once

// The SDK's readings of an entity zone: its zone and id text, its nearby landmarks, and the name of the
// first named landmark near it, which is computed once from the venue content and kept in the zone's
// `nearbyLandmarkName`. All run on the caller's thread except the asynchronous landmark name, which works
// on the global user-initiated queue and answers on the main queue. The zone's object fields are read and
// replaced atomically, so those may overlap readers on other threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLZone.h"
#include "sdk/extensions/VLLandmarkNames.h"

namespace Velnora {

class VLEntityZoneExtension {
  public:
    // A new zone with the entity zone's property, building and floor ids.
    static std::shared_ptr<VLZone> zoneValue(const VLEntityZone& self);
    // "property:building:floor=entity" in signed decimals, for example "3:40:401=17".
    static std::string getZoneString(const VLEntityZone& self);
    // The nearby landmark ids in order; empty while the list is absent.
    static std::vector<int64_t> allNearbyLandmarks(const VLEntityZone& self);
    // Fills the landmark list from the held map data, stores the landmark name (setNearbyLandmarkName)
    // and answers it; "" when none is stored.
    static std::string getNearbyLandmarkName(VLEntityZone& self);
    // The same work on the global user-initiated queue; `completion` is then called once on the main
    // queue with the name. Returns at once; the zone is kept alive until then.
    static void getNearbyLandmarkName(std::shared_ptr<VLEntityZone> self,
                                      std::function<void(const std::string&)> completion);
    // Stores the first named nearby landmark (from the property's or the building's entities by the
    // zone's map data type; "" when none is named or the type is neither) unless a name, even "", is
    // already stored.
    static void setNearbyLandmarkName(VLEntityZone& self);
    // Calls `completion` once, on the caller's thread, with the first non-empty name that `nameGetter`
    // gives for this zone and one of its landmark ids, in order ("" when none does). `label` takes no part.
    static void getName(const VLEntityZone& self, const std::string& label,
                        const VLLandmarkNames::NameGetter& nameGetter,
                        const std::function<void(const std::string&)>& completion);
    // True when the property, building, floor and entity ids all match (zone equality ignores the entity).
    static bool isSameZoneAs(const VLEntityZone& self, const VLEntityZone& otherZone);
};

}  // namespace Velnora
