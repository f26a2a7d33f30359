#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/data-fusion/positioning-indoor/floor-detection/IDataSourceWeights.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingDataDetect;
class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;
class ILocationStatusChangeListener;
class IMercator;
class INearbyPropertiesBuildingsListener;
class IPoint;
class IZone;
class PropertyInfo;
class SerialExecutionQueue;
class Zone;

// The base of the engine's building detector. It keeps the properties near the user with their buildings
// and the building-detection map data of those buildings, tells the owner (the indoor/outdoor processing
// manager) which properties and buildings came near or went away, answers zone look-ups for platform
// fixes, and gives the building buffers the weight of each evidence source. The subclass
// (BuildingDetectorFusion) listens to the signals and decides the location status.
//
// The processing layer holds a detector only as its IDetermineZone base and calls nothing but `getZone`
// and the virtual destructor, so it links none of this area's code. The class has no key function (every
// virtual member is inline or pure): its type information, which sanitizer builds check at each virtual
// call, is emitted wherever it is used.
//
// Threads: `getZone` may be called from any thread except the detector's own queue (`getExecutor()`); it
// blocks until its look-up has run there. Every other operation, and every read or write of the nearby
// set and the detection data, runs on that queue, so they take no lock; the nearby listener is called
// there. The five pointers are fixed at construction and borrowed: the owner outlives the detector.
class BuildingDetector : public IDetermineZone, public IDataSourceWeights {
  public:
    static constexpr char kLogTag[] = "BuildingDetector:";

    // Property id to the ids of its buildings known when the property came near.
    using NearbyPropertyBuildings = std::unordered_map<int32_t, std::unordered_set<int32_t>>;

    // Stores the five pointers, any of which may be null; no property is near yet.
    BuildingDetector(IDataSourceListeners* dataSourceListeners,
                     IDataProcessingListeners* dataProcessingListeners,
                     IDataFusionListeners* dataFusionListeners,
                     ILocationStatusChangeListener* locationStatusListener,
                     INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener);
    ~BuildingDetector() override = default;

    BuildingDetector(const BuildingDetector&) = delete;
    BuildingDetector& operator=(const BuildingDetector&) = delete;

    // The property, building and floor of `point` (map metres, borrowed for the call), the floor being
    // the one whose indoor-map ordinal is `imdfOrdinal`. Once a nearby update has run, the nearby
    // buildings with detection data are searched: the first whose outline contains the point, else the
    // nearest one. Before that, only a held building outline that contains the point gives a zone. Null
    // for a null or non-finite point, when no building qualifies or it has no floor of that ordinal (or
    // that floor's id is below 1). Runs the look-up as task "321" on `getExecutor()` and waits for it;
    // null when the queue does not run it (stopped, or called on the queue's own thread).
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t imdfOrdinal) override {
        return lookUpZone(point, imdfOrdinal);
    }

    // The queue on which the detector's tasks, zone look-ups included, run; owned by the subclass.
    virtual SerialExecutionQueue* getExecutor() = 0;

    // The building weight table (`getWeights`).
    const DataSourceWeightMap& getDataSourceWeights() const override { return getWeights(); }

    // The weight of each evidence source in the building buffers; sources without an entry weigh 0.
    // Built once; any thread.
    static const DataSourceWeightMap& getWeights();

    // The building's name from the map data, else its id in decimal. Any thread.
    static std::string getName(int32_t buildingId);

    // The zone (property, building, floor) of the first floor of the building, in the order of its floor
    // map, whose indoor-map ordinal is `imdfOrdinal`; null when the building is unknown, no floor has the
    // ordinal, or that floor's id is below 1.
    static std::shared_ptr<Zone> findZoneFromImdf(int32_t buildingId, int32_t imdfOrdinal);

    // Recomputes the nearby properties around `point` (map metres) from the property list and applies
    // them with `processNearbyPropertyAndBuildings`. Without a property list nothing is known, and the
    // nearby set and its detection data are kept as they are. On `getExecutor()`.
    void updateNearbyPropertyAndBuildings(const IPoint& point);

    // The distance (map units) within which `property` counts as near: 1000 m, or the largest lock
    // distance of its held buildings that lock aggressively when that is larger, times the property's
    // real-to-map scale. On `getExecutor()`.
    float getPropertyDistanceThreshold(const PropertyInfo& property) const;

    // Replaces the nearby set with `nearby`: properties that went away lose their buildings' detection
    // data; properties that came near have their data loaded (blocking while it downloads) and keep the
    // building set they come with. Then tells the nearby listener, in this order and each only when
    // non-empty: removed buildings, removed properties, added properties, added buildings. On
    // `getExecutor()`.
    void processNearbyPropertyAndBuildings(const NearbyPropertyBuildings& nearby);

  protected:
    IDataSourceListeners* const dataSourceListeners_;
    IDataProcessingListeners* const dataProcessingListeners_;
    IDataFusionListeners* const dataFusionListeners_;
    // The properties near the user and their buildings; read and written on `getExecutor()`.
    NearbyPropertyBuildings nearbyPropertyBuildings_;
    // Detection data of the nearby buildings that position (an entry may hold null when its load
    // failed); keyed by building id, on `getExecutor()`.
    HashMap<int32_t, BuildingDataDetect> buildingDataDetects_;
    ILocationStatusChangeListener* const locationStatusListener_;
    INearbyPropertiesBuildingsListener* const nearbyPropertiesBuildingsListener_;
    // The nearby update runs only when more than `nearbyUpdateInterval_` ms have passed since
    // `lastNearbyUpdateTime_`. Nothing stores the update time, so every call updates: the update is cheap
    // unless a property comes near, and a stored time would hold a newly near property back for 15 s.
    double lastNearbyUpdateTime_ = 0.0;
    float nearbyUpdateInterval_ = 15000.0F;

  private:
    // The body of `getZone`.
    std::shared_ptr<IZone> lookUpZone(const IMercator* point, int32_t imdfOrdinal);
    // The look-up task: over the nearby buildings once a nearby update has run, else over the held ones.
    std::shared_ptr<IZone> findZone(const IPoint& point, int32_t imdfOrdinal) const;
    std::shared_ptr<IZone> findNearbyZone(const IPoint& point, int32_t imdfOrdinal) const;

    // Whether a nearby update has ever decided the nearby set; on `getExecutor()`.
    bool nearbySetKnown_ = false;
};

}  // namespace VelnoraCpp
