#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingJointObjects.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BuildingDataCal;
class BuildingDataDetect;
class BuildingDataPos;
class BuildingDataUI;
class BuildingSpatialGrid;

// The map data of one building, built in one step from the items of the host's store (one serialised
// map-data message per data-type code) and then only read. It holds the building's joint objects (the
// collections that several parts need: entities, entrances, nodes, polygons, transitions, parameters,
// mixed hex grid, map-style archive info, spatial grid, access point and beacon infos), parsed once and
// shared by pointer with the parts it builds: display, detection, positioning and calibration, as the
// BuildingDataType asks.
//
// A building data built with the one already held for the building (`existing`) of the same version takes
// over that one's joint objects instead of parsing them again; of another version it parses its own, so
// new parts never sit on the collections of an older map.
//
// Built on the thread of a map-data load; afterwards only the part setters and unloadPositioning change
// it (the map-data manager merging a part into held data), and the four part pointers are guarded by a
// lock of their own, so callers may read them from any thread while a part is merged. The joint objects
// and the parts never change after construction and are read without a lock.
class BuildingData : private BuildingJointObjects {
  public:
    static constexpr char kLogTag[] = "BuildingData:";

    // Builds the parts of `type` (display; detection; display, detection and positioning; display and
    // calibration; any other value: display, detection and positioning) from `byteArrays`, after taking
    // over the joint objects of `existing` (may be null) or, when there is none of this version, parsing
    // them. Missing codes, null items and items that do not parse leave their objects null; the
    // validation of a part then decides.
    BuildingData(int32_t buildingId, BuildingDataType type, const HashMap<int32_t, ByteArray>& byteArrays,
                 int32_t version, const BuildingData* existing);
    // The same, taking the items over: an item that no one else holds may be emptied once the models are
    // built from it (the RSS cluster maps, a building's largest item, whose bytes would otherwise be held
    // beside everything built from them until the load ends).
    BuildingData(int32_t buildingId, BuildingDataType type, HashMap<int32_t, ByteArray>&& byteArrays,
                 int32_t version, const BuildingData* existing);
    // Building data of the building without parts or joint objects, for a part built elsewhere to be set
    // into.
    BuildingData(int32_t buildingId, int32_t version);
    BuildingData(const BuildingData&) = delete;
    BuildingData& operator=(const BuildingData&) = delete;
    virtual ~BuildingData();

    // -1 until the entities (code 800) give it.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The data version the host's store reported for the items.
    int32_t getVersion() const { return version_; }

    // Copies of the part pointers; null when the part is absent. Any thread.
    std::shared_ptr<BuildingDataUI> getUi() const;
    std::shared_ptr<BuildingDataDetect> getDetect() const;
    std::shared_ptr<BuildingDataPos> getPositioning() const;
    std::shared_ptr<BuildingDataCal> getCalibration() const;

    // Replace a part pointer (null drops the part). Used to graft a part built in another building data
    // into the held one. Any thread.
    void setUi(std::shared_ptr<BuildingDataUI> ui);
    void setDetect(std::shared_ptr<BuildingDataDetect> detect);
    void setPositioning(std::shared_ptr<BuildingDataPos> positioning);
    void setCalibration(std::shared_ptr<BuildingDataCal> calibration);
    // Drops the positioning part; the joint objects stay.
    void unloadPositioning();

  private:
    // The parts read the joint objects they share, and the detection and positioning parts write back the
    // access point and beacon infos they parse.
    friend class BuildingDataUI;
    friend class BuildingDataDetect;
    friend class BuildingDataPos;
    friend class BuildingDataCal;

    // The joint objects and identifiers of `data` (null when it is null), for the parts to copy and to
    // write the infos they parse back into.
    static const BuildingJointObjects* jointObjectsOf(const BuildingData* data) { return data; }
    static BuildingJointObjects* jointObjectsOf(BuildingData* data) { return data; }

    // Shares the joint objects of `existing` when they are loaded and of this version; returns whether it
    // did.
    bool takeOverJointObjects(const BuildingData* existing);
    // Parses the joint objects from the items, unless they are loaded already.
    void loadJointObjects(const HashMap<int32_t, ByteArray>& byteArrays, bool withDetection);
    // The public constructors' work; `freeUnsharedItems` as the one that takes the items over.
    BuildingData(int32_t buildingId, BuildingDataType type, const HashMap<int32_t, ByteArray>& byteArrays,
                 int32_t version, const BuildingData* existing, bool freeUnsharedItems);
    // A new spatial grid over the joint nodes, polygons and entrances; null (and logged) when one of the
    // collections it needs is missing.
    std::shared_ptr<BuildingSpatialGrid> buildSpatialGrid() const;

    std::atomic<bool> jointObjectsLoaded_{false};

    // Guards the four part pointers once the object is built (the constructor sets them alone).
    mutable Mutex partsMutex_;
    std::shared_ptr<BuildingDataUI> ui_ VL_GUARDED_BY(partsMutex_);
    std::shared_ptr<BuildingDataDetect> detect_ VL_GUARDED_BY(partsMutex_);
    std::shared_ptr<BuildingDataPos> positioning_ VL_GUARDED_BY(partsMutex_);
    std::shared_ptr<BuildingDataCal> calibration_ VL_GUARDED_BY(partsMutex_);
};

}  // namespace VelnoraCpp
