#pragma once

// The host's way to the offline map's tile store and package records: the process-wide wrapper that
// owns the one `VelnoraCpp::MapPackageManager`, the host's form of a package record (`DataPackage`) and
// the conversions between the two. The host downloads packages itself, records their progress with
// `updatePackage`, merges downloaded tile files with `updateMapTiles` and opens the store at
// `getMapTilesFilePath`. Every call but the path blocks until the manager's queue has run it; the
// wrapper keeps no lock of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/converter/VLEnumConverter.h"
#include "engine/database/map-tiles/MapPackageManager.h"

namespace Velnora {

// The host's package record: (-1, none, "", none) until it is filled.
class DataPackage {
  public:
    DataPackage() = default;
    DataPackage(int64_t propertyId, VLPackageType type, std::string filerId, VLPackageStatus status);
    virtual ~DataPackage() = default;

    virtual void initialize(int64_t propertyId, VLPackageType type, std::string filerId,
                            VLPackageStatus status);
    // One debug line with the four values.
    virtual void printLog() const;
    virtual int64_t getPropertyId() const { return propertyId_; }
    virtual VLPackageType getPackageType() const { return type_; }
    virtual std::string getFilerId() const { return filerId_; }
    virtual VLPackageStatus getStatus() const { return status_; }

  private:
    int64_t propertyId_ = -1;
    VLPackageType type_ = VLPackageType::unknown;
    std::string filerId_;
    VLPackageStatus status_ = VLPackageStatus::unknown;
};

class PackageManagerHelper {
  public:
    PackageManagerHelper() = delete;

    static std::shared_ptr<DataPackage> convertToDataPackage(
        VelnoraCpp::MapPackageManager::DataPackage package);
    // Nothing when the property identifier lies outside the engine's 32-bit range: cutting it would
    // file the record under another property. Types and statuses outside their lists become 0.
    static std::optional<VelnoraCpp::MapPackageManager::DataPackage> convertFromDataPackage(
        const DataPackage& package);
};

class MapPackageManagerWrapper {
  public:
    // The process-wide instance, made on first use (safe from any thread).
    static MapPackageManagerWrapper& shared();

    MapPackageManagerWrapper(const MapPackageManagerWrapper&) = delete;
    MapPackageManagerWrapper& operator=(const MapPackageManagerWrapper&) = delete;

    // Merges the tile package file at `packagePath`; true when both tables were merged.
    bool updateMapTiles(const std::string& packagePath);
    // Always a package: one without a record carries the asked property and type, "" and status none.
    std::shared_ptr<DataPackage> getPackage(int32_t propertyId, VLPackageType packageType);
    // False when the record was not written, also for a property identifier outside 32 bits.
    bool updatePackage(const DataPackage& package);
    bool deletePackage(int32_t propertyId);
    // "" while the engine's private folder is unset.
    std::string getMapTilesFilePath() const;

    // The manager the wrapper owns; for tests that check there is only one.
    const VelnoraCpp::MapPackageManager& packageManager() const { return packageManager_; }

  private:
    MapPackageManagerWrapper() = default;

    VelnoraCpp::MapPackageManager packageManager_;
};

}  // namespace Velnora
