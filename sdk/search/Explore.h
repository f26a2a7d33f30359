#pragma once

// One tile of the host's explore screen: an entity group with four display texts the host fills
// (distance, estimated time, description, image name) and whether the tile stands for several other
// tiles. `combineExplores` makes the tiles of a list of home-screen targets from the map data already
// cached on the device (nothing is downloaded): one tile per group name and building, and a combining
// tile in front of each name found in more than one building. A tile is a plain mutable object without a
// lock: one thread at a time; the static operations may run on any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/search/HomeEntity.h"
#include "sdk/search/SearchEntity.h"

namespace Velnora {

class Explore {
  public:
    using Explores = std::vector<std::shared_ptr<Explore>>;
    using Groups = std::vector<std::shared_ptr<SearchEntity>>;

    // A tile of `searchEntityGroup` with empty display texts.
    explicit Explore(std::shared_ptr<SearchEntity> searchEntityGroup, bool isGrouping = false);
    Explore(std::shared_ptr<SearchEntity> searchEntityGroup, std::string distance, std::string estimatedTime,
            std::string description, std::string imageName, bool isGrouping);

    const std::shared_ptr<SearchEntity>& searchEntityGroup() const { return searchEntityGroup_; }
    void setSearchEntityGroup(std::shared_ptr<SearchEntity> group) { searchEntityGroup_ = std::move(group); }
    const std::string& distance() const { return distance_; }
    void setDistance(std::string distance) { distance_ = std::move(distance); }
    const std::string& estimatedTime() const { return estimatedTime_; }
    void setEstimatedTime(std::string estimatedTime) { estimatedTime_ = std::move(estimatedTime); }
    const std::string& description() const { return description_; }
    void setDescription(std::string description) { description_ = std::move(description); }
    bool isGrouping() const { return isGrouping_; }
    void setIsGrouping(bool isGrouping) { isGrouping_ = isGrouping; }
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string imageName) { imageName_ = std::move(imageName); }

    // The tiles of the targets, by group name: the targets of each property (those without a property id
    // dropped) give the property's groups (`fetchEntities`), which `getGroupExplores` arranges. Empty
    // when no group is found.
    static std::map<std::string, Explores> combineExplores(const std::vector<HomeEntity>& entities);
    // The named groups of the property's cached map data that the targets name: the property's own first,
    // then each cached building's in the property's building order. Empty when the property has no
    // information or its map data is not cached. Writes debug lines "Found <n> for building <id>" and
    // "Empties : <n>" (the unnamed groups, which are dropped).
    static Groups fetchEntities(int64_t propertyId, const std::vector<HomeEntity>& homeEntities);
    // The tiles by group name: per name, one tile per building name (named after the building when the
    // name is found in several, else after the group; the group's name when the building's is empty),
    // sorted by name, with its groups' members; in front, when there is more than one, a combining tile
    // of building -1 with all their members.
    static std::map<std::string, Explores> getGroupExplores(const Explores& combinedExplores);

  private:
    std::shared_ptr<SearchEntity> searchEntityGroup_;
    std::string distance_;
    std::string estimatedTime_;
    std::string description_;
    bool isGrouping_;
    std::string imageName_;
};

}  // namespace Velnora
