#pragma once

// The offline map's tile store: one MBTiles 1.3 SQLite file ("map.mbtiles" in the engine's private
// folder) in the deduplicated layout, tile positions in "map" and tile contents in "images" joined by
// the "tiles" view, with the MBTiles "metadata" table and a "venuepackages" table that records, per
// property and package kind, the host's package file and how far its download got.
//
// Every store operation runs as a named task on the manager's own serial queue, one at a time; the
// callers of the tile merge and the package operations wait for their task. No connection outlives its
// task. The store is prepared (schema, view, default metadata) on the worker before its first use, so
// the first operation of a new install already finds the tables.
//
// Tile package files come from outside: they are opened read-only, never created, with trusted schema
// off and SQLite's defensive mode on, and only the named columns are read. A merge reads a package a
// batch of 100 rows at a time and writes both tables and the "maxzoom" metadata row in one transaction,
// so a merge that fails leaves the store as it was.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/utils/tools/SerialExecutionQueue.h"

namespace SQLite {
class Database;
}

namespace VelnoraCpp {

class MapPackageManager {
  public:
    static constexpr char kLogTag[] = "MapPackageManager:";
    static constexpr char map_db_name[] = "map.mbtiles";
    // Rows written per REPLACE statement during a merge.
    static constexpr int kMaxNumInserts = 100;

    enum class PackageType : int32_t { None = 0, MapTile = 1, MapStyle = 2 };
    enum class PackageStatus : int32_t { None = 0, InProgress = 1, Failed = 2, Downloaded = 3 };

    struct MapTileInfo {
        static constexpr char table_name[] = "map";
        std::string tile_id;
        int32_t tile_row = 0;
        int32_t tile_column = 0;
        int32_t zoom_level = 0;
    };

    struct MapTileData {
        static constexpr char table_name[] = "images";
        std::string tile_id;
        std::vector<uint8_t> tile_data;
    };

    struct MetaData {
        static constexpr char table_name[] = "metadata";
        std::string name;
        std::string value;
    };

    // The package record exchanged with callers.
    class DataPackage {
      public:
        DataPackage(int32_t propertyId, PackageType type, std::string filerId, PackageStatus status)
            : propertyId(propertyId), type(type), filerId(std::move(filerId)), status(status) {}
        DataPackage(const DataPackage&) = default;
        DataPackage& operator=(const DataPackage&) = default;
        virtual ~DataPackage() = default;

        int32_t propertyId;
        PackageType type;
        std::string filerId;
        PackageStatus status;
    };

    // One row of "venuepackages".
    class VenuePackage {
      public:
        static constexpr char table_name[] = "venuepackages";
        VenuePackage() = default;
        VenuePackage(const VenuePackage&) = default;
        VenuePackage& operator=(const VenuePackage&) = default;
        explicit VenuePackage(const DataPackage& package)
            : property_id(package.propertyId),
              package_type(static_cast<int32_t>(package.type)),
              filer_id(package.filerId),
              status(static_cast<int32_t>(package.status)) {}
        virtual ~VenuePackage() = default;

        int32_t property_id = 0;
        int32_t package_type = 0;
        std::string filer_id;
        int32_t status = 0;
    };

    MapPackageManager();
    virtual ~MapPackageManager();
    MapPackageManager(const MapPackageManager&) = delete;
    MapPackageManager& operator=(const MapPackageManager&) = delete;

    // Prepares the store once per process: posts the preparation and returns without waiting.
    void init();

    // Merges the tile package file at `mapTilesPath` into the store and waits for it. True when both
    // tables were merged and "maxzoom" brought up to date; on false the store is unchanged.
    bool updateMapTiles(const std::string& mapTilesPath);

    // The record of `propertyId` and `type`, or one with an empty identifier and status `None` when
    // there is none (or it cannot be read).
    DataPackage getPackage(int32_t propertyId, PackageType type);
    // Writes the record of the package's property and type, replacing an earlier one. False when the
    // write failed.
    bool updatePackage(const DataPackage& package);
    // Deletes every record of `propertyId` (both types); tiles stay. True unless the delete failed.
    bool deletePackages(int32_t propertyId);

    static std::string debugPackageType(PackageType type);
    static std::string debugPackageStatus(PackageStatus status);

    // The engine's private folder followed by `map_db_name`; "" while that folder is unset.
    static std::string getMapTilesFilePath();

    // Copies `source` byte for byte into `destination` (created or truncated). False when either file
    // cannot be opened or the copy is incomplete.
    static bool copyFile(const std::string& source, const std::string& destination);

    // The 15 metadata rows a new store gets, in order.
    static const std::vector<MetaData>& defaultMetaData();

  private:
    // On the worker: opens the store read-write (creating it), preparing it first when this process has
    // not yet done so, and creates the "tiles" view on the connection.
    SQLite::Database openStore();
    void prepareStore(SQLite::Database& db);
    bool mergeTiles(const std::string& mapTilesPath);

    SerialExecutionQueue executor_;
    std::atomic<bool> is_init_{false};
    // Touched on the worker only: the store file this manager has prepared, "" before the first.
    std::string preparedPath_;
};

}  // namespace VelnoraCpp
