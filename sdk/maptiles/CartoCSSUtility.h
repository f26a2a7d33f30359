#pragma once

// Brings a property's map-style packages onto the device: fetches a list of them by file-storage id into
// the map-style folder of the file-storage repository, reporting the share of files finished and calling
// a final callback once every file has been dealt with; and gathers the style file ids of a property and
// of its buildings.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

class FilerRepository;

class CartoCSSUtility {
  public:
    // Called with the share of the files finished, 0 to 1.
    using Progress = std::function<void(float)>;
    // Called once at the end: true when every package of the list is stored.
    using Callback = std::function<void(bool)>;
    // Style file ids: key -1 holds the property's own, every other key is a building id.
    using StyleIds = std::map<int64_t, std::string>;
    // The key of the property's own style file id.
    static constexpr int64_t kPropertyKey = -1;

    // What the gathering of style ids reads of the map data the engine holds.
    class MapData {
      public:
        // One building of a property and the newest version of its map data (below 1: none).
        struct Building {
            int64_t buildingId = 0;
            int64_t buildingDataMaxVersion = 0;
        };
        virtual ~MapData() = default;
        // The style file id of the property's cached map data ("" when it names none); nothing when no
        // map data of the property is cached.
        virtual std::optional<std::string> propertyStyleId(int64_t propertyId) = 0;
        // The buildings of the property's description; nothing when the map data has no description.
        virtual std::optional<std::vector<Building>> buildings(int64_t propertyId) = 0;
        // Calls `callback` once with the style file id of the building's map data (loading the map data
        // when it is not held), or nothing when there is no map data.
        virtual void buildingStyleId(int64_t buildingId,
                                     std::function<void(std::optional<std::string>)> callback) = 0;
    };

    // The shared instance, on the shared repository and the engine's map data; made on first use
    // (thread-safe), kept for the process.
    static CartoCSSUtility& shared();

    // Downloads through `repository` and reads `mapData` (the engine's when null); `repository` must
    // outlive this object.
    explicit CartoCSSUtility(FilerRepository& repository, std::shared_ptr<MapData> mapData = nullptr);

    // Fetches the map-style packages `filerIds` (an id named twice is fetched once: its second request
    // joins the first) and returns at once. Each file that ends, stored or failed, is reported through
    // `progress` with the count finished over the count of ids; then `callback` runs once, on a worker
    // of the global user-initiated queue, with whether every package is stored. Progress calls come from
    // that worker (packages already stored) and from the main queue (downloads), so two of them may
    // arrive out of count order. An empty list calls `progress` with 1 and `callback` with false before
    // returning. An empty callable is not called.
    void downloadCartoCssFiles(const std::vector<std::string>& filerIds, Progress progress,
                               Callback callback);

    // Gathers the non-empty style file ids of property `propertyID`: its own (key -1) and one per
    // building whose map data exists (data version 1 or more). Without cached map data of the property
    // `completion` gets an empty map before this returns; otherwise this returns at once and
    // `completion` runs on a worker of the global user-initiated queue. An empty completion is not
    // called.
    void fetchByBuildingCartoCssFilerIds(int64_t propertyID, std::function<void(StyleIds)> completion);

  private:
    FilerRepository& repository_;
    const std::shared_ptr<MapData> mapData_;
};

}  // namespace Velnora
