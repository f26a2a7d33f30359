#pragma once

// A point-of-interest filter: a union of intersection terms (PoiIntersectionFilter). An item is included
// when one of the terms matches it; a filter without terms includes nothing. Obtained only through
// `Builder()` and grown by chained `addFilter` calls. The term list is read and replaced whole under the
// filter's lock; the property search reads the filter on a background queue after it has returned.

#include <memory>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/search/ISearchable.h"
#include "sdk/search/PoiIntersectionFilter.h"

namespace Velnora {

// How terms combine. Declared for callers; the filter always takes the union of its terms.
enum class POIFilterType { Union, Intersection };

class PoiFilter : public std::enable_shared_from_this<PoiFilter> {
  public:
    using Filters = std::vector<std::shared_ptr<PoiIntersectionFilter>>;

    // A new filter without terms.
    static std::shared_ptr<PoiFilter> Builder();

    // The terms, in the order they were added (shared: a term may be in several filters).
    Filters filters() const;
    void setFilters(Filters filters);
    // Appends `filter` (null is ignored) and returns this filter.
    PoiFilter& addFilter(std::shared_ptr<PoiIntersectionFilter> filter);
    // This filter; neither copied nor checked.
    std::shared_ptr<PoiFilter> build() { return shared_from_this(); }

    // True at the first term, in list order, whose matchFound is true; false when none is.
    bool includePoi(const ISearchable& searchable) const;

  private:
    PoiFilter() = default;

    // `mutex_` guards `filters_`.
    mutable VelnoraCpp::Mutex mutex_;
    Filters filters_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
