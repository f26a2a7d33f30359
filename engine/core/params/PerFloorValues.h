#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// A building-wide value with optional values for single floors. A floor id greater than 0 that has an
// entry gets the entry; every other id (0, -1 for the building, a floor without entry) gets the building
// value. Of several entries for one floor the first counts. Without entries there is no per-floor map.
//
// Read-only once built; copies share the per-floor map, so any number of threads may read it.
template <typename T>
class PerFloorValues {
  public:
    using FloorMap = HashMap<int32_t, T>;

    // The building value only.
    explicit PerFloorValues(T building) : building_(std::move(building)) {}

    // The building value and one entry per floor of `pairs`, a list of messages with key() (the floor id)
    // and value(), each turned into a T by `convert`.
    template <typename Pairs, typename Convert>
    PerFloorValues(T building, const Pairs& pairs, Convert convert) : building_(std::move(building)) {
        if (pairs.empty()) return;
        auto floors = std::make_shared<FloorMap>();
        for (const auto& pair : pairs) {
            if (!floors->containsKey(pair.key()))
                floors->set(pair.key(), std::make_shared<T>(convert(pair.value())));
        }
        floors_ = std::move(floors);
    }

    // The value in force on `floorId`; valid as long as this object or a copy of it lives.
    const T& get(int32_t floorId) const {
        if (floorId > 0 && floors_ != nullptr) {
            const std::shared_ptr<T> floor = floors_->get(floorId);
            if (floor != nullptr) return *floor;
        }
        return building_;
    }

    const T& getBuilding() const { return building_; }
    // The per-floor entries; null when there are none.
    const std::shared_ptr<const FloorMap>& getFloors() const { return floors_; }

    // The floor ids that have an entry, in ascending order.
    std::vector<int32_t> getFloorIds() const {
        std::vector<int32_t> ids;
        if (floors_ == nullptr) return ids;
        ids.reserve(floors_->size());
        for (const auto& entry : *floors_) ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

  private:
    T building_;
    std::shared_ptr<const FloorMap> floors_;
};

}  // namespace VelnoraCpp
