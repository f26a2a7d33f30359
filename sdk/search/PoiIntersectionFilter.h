#pragma once

// One term of a point-of-interest filter: the items of some buildings, on some floors and in some
// categories. An empty list sets no condition; within a list the values are alternatives, and the three
// conditions must all hold. Built by chained calls on `Builder()`. The lists are read and replaced whole
// under the term's lock, so a term may be changed on one thread while another matches with it (a match
// uses the lists as they were when it began).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/search/ISearchable.h"

namespace Velnora {

class PoiIntersectionFilter : public std::enable_shared_from_this<PoiIntersectionFilter> {
  public:
    // A term holding the three lists as given.
    PoiIntersectionFilter(std::vector<int64_t> buildings, std::vector<int64_t> floors,
                          std::vector<std::string> categories);

    // A new term with three empty lists (it matches everything).
    static std::shared_ptr<PoiIntersectionFilter> Builder();

    std::vector<int64_t> buildingIds() const;
    void setBuildingIds(std::vector<int64_t> ids);
    std::vector<int64_t> floorIds() const;
    void setFloorIds(std::vector<int64_t> ids);
    // Category uids.
    std::vector<std::string> categoryIds() const;
    void setCategoryIds(std::vector<std::string> ids);

    // Each appends its value (a value added twice is held twice) and returns this term.
    PoiIntersectionFilter& addBuilding(int64_t id);
    PoiIntersectionFilter& addFloor(int64_t id);
    PoiIntersectionFilter& addCategory(std::string id);
    // This term, shared; null only for a term not held by a shared pointer.
    std::shared_ptr<PoiIntersectionFilter> build();

    // Whether the item is in one of the buildings, on one of the floors (its own floor, or that of one of
    // the search entities it stands for, as a group's members), and has one of the categories as its
    // category uid or among its sub-category uids. The conditions are tested in that order and the
    // first that fails ends the test; a member of the item is read only when its condition is reached
    // and its list is not empty, and the sub-category uids only when the category uid did not match.
    bool matchFound(const ISearchable& searchable) const;

  private:
    struct Lists {
        std::vector<int64_t> buildingIds;
        std::vector<int64_t> floorIds;
        std::vector<std::string> categoryIds;
    };

    PoiIntersectionFilter() : PoiIntersectionFilter({}, {}, {}) {}

    std::shared_ptr<const Lists> lists() const;
    // Replaces the lists by a copy changed by `change`.
    template <typename Change>
    void update(Change change);

    // `mutex_` guards `lists_`, which is never changed in place: a reader keeps the lists it took.
    mutable VelnoraCpp::Mutex mutex_;
    std::shared_ptr<const Lists> lists_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
