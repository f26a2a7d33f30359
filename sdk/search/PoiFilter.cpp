/*
 * Decides whether an item passes a list of terms, asking them in turn until one matches. Readers
 * work on a copy of the list, so the lock is not held while a term is matching.
 */
#include "sdk/search/PoiFilter.h"

#include <utility>

namespace Velnora {

std::shared_ptr<PoiFilter> PoiFilter::Builder() { return std::shared_ptr<PoiFilter>(new PoiFilter()); }

PoiFilter::Filters PoiFilter::filters() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return filters_;
}

void PoiFilter::setFilters(Filters filters) {
    VelnoraCpp::MutexLock hold(mutex_);
    filters_ = std::move(filters);
}

PoiFilter& PoiFilter::addFilter(std::shared_ptr<PoiIntersectionFilter> filter) {
    if (filter) {
        VelnoraCpp::MutexLock hold(mutex_);
        filters_.push_back(std::move(filter));
    }
    return *this;
}

bool PoiFilter::includePoi(const ISearchable& searchable) const {
    for (const auto& filter : filters()) {
        // The null test is needed because `setFilters`, unlike `addFilter`, stores null terms.
        if (filter && filter->matchFound(searchable)) return true;
    }
    return false;
}

}  // namespace Velnora
