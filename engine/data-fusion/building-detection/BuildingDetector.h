#pragma once

#include <cstdint>
#include <memory>

#include "engine/data-sources/interfaces/IDetermineZone.h"

namespace VelnoraCpp {

class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;
class ILocationStatusChangeListener;
class IMercator;
class INearbyPropertiesBuildingsListener;
class IZone;
class SerialExecutionQueue;
class Zone;

// The base of the engine's building detector: the part that answers zone look-ups for platform fixes
// and holds the listener bundles and the two listeners of the indoor/outdoor processing manager that owns
// it. The subclass (BuildingDetectorFusion) listens to the signals and decides the location status.
//
// The processing layer holds a detector through this class and uses only `getZone` and the virtual
// destructor, both reached through the vtable, so it links none of this area's code. For that the class
// has no key function (every virtual member is inline or pure): its type information, which sanitizer
// builds check at each virtual call, is emitted wherever it is used.
//
// Threads: `getZone` may be called from any thread except the detector's own queue (`getExecutor()`); it
// blocks until its look-up has run there. The five pointers are fixed at construction and borrowed: the
// owner outlives the detector.
class BuildingDetector : public IDetermineZone {
  public:
    static constexpr char kLogTag[] = "BuildingDetector:";

    // Stores the five pointers, any of which may be null.
    BuildingDetector(IDataSourceListeners* dataSourceListeners,
                     IDataProcessingListeners* dataProcessingListeners,
                     IDataFusionListeners* dataFusionListeners,
                     ILocationStatusChangeListener* locationStatusListener,
                     INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener);
    ~BuildingDetector() override = default;

    BuildingDetector(const BuildingDetector&) = delete;
    BuildingDetector& operator=(const BuildingDetector&) = delete;

    // The property, building and floor whose building outline contains `point` (map metres, borrowed for
    // the call), the floor being the one whose indoor-map ordinal is `imdfOrdinal`; null for a null or
    // non-finite point, when no held building outline contains the point, or when the containing
    // building has no floor of that ordinal. Runs the look-up as task "321" on `getExecutor()` and waits
    // for it; null when the queue does not run it (stopped, or called on the queue's own thread).
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t imdfOrdinal) override {
        return lookUpZone(point, imdfOrdinal);
    }

    // The queue on which the detector's tasks, zone look-ups included, run; owned by the subclass.
    virtual SerialExecutionQueue* getExecutor() = 0;

    // The zone (property, building, floor) of the first floor of the building, in the order of its floor
    // map, whose indoor-map ordinal is `imdfOrdinal`; null when the building is unknown, no floor has the
    // ordinal, or that floor's id is below 1.
    static std::shared_ptr<Zone> findZoneFromImdf(int32_t buildingId, int32_t imdfOrdinal);

  protected:
    IDataSourceListeners* const dataSourceListeners_;
    IDataProcessingListeners* const dataProcessingListeners_;
    IDataFusionListeners* const dataFusionListeners_;
    ILocationStatusChangeListener* const locationStatusListener_;
    INearbyPropertiesBuildingsListener* const nearbyPropertiesBuildingsListener_;

  private:
    // The body of `getZone`.
    std::shared_ptr<IZone> lookUpZone(const IMercator* point, int32_t imdfOrdinal);
};

}  // namespace VelnoraCpp
