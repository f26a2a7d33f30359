#pragma once

// The retry policies of one network client: the property-list retry count and, per identifier, the
// policies of property-data and building-data downloads. A count is active when it is positive or -1
// (retry until success); a count below -1 never reaches 0 but does not count as active.
//
// Threads: every operation may be called from any thread; `mutex_` guards the count and both tables.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/utils/tools/Mutex.h"
#include "sdk/network/VLNetworkDataRetryDetail.h"
#include "sdk/network/VLRequestType.h"

namespace Velnora {

class VLNetworkRetryStatus {
  public:
    VLNetworkRetryStatus() = default;

    // The property-list retry count.
    int64_t propertyInfo() const;
    // Sets the property-list count to `retryTimes`.
    void overrideRetryPolicyForInfo(int64_t retryTimes);
    // Sets the property-list count to `retryTimes` only when the current count is not active.
    void tryAddingRetryPolicyForInfo(int64_t retryTimes);

    // Stores `retryDetail` under its id for `propertyData` or `buildingData`, replacing an earlier one.
    // For `propertyInfo` logs "Please call overrideRetryPolicyForInfo instead." at error level and stores
    // nothing; other types store nothing.
    void overrideRetryPolicy(VLRequestType type, const VLNetworkDataRetryDetail& retryDetail);
    // As `overrideRetryPolicy`, but stores only when the table holds no policy for that id.
    void tryAddingRetryPolicy(VLRequestType type, const VLNetworkDataRetryDetail& retryDetail);
    // `propertyInfo`: sets the count to 0. Data types: removes the policy of `id` (0 when none is given).
    void removeRetryPolicy(VLRequestType type, std::optional<int64_t> id);
    // Consumes one retry. `propertyInfo`: a positive count goes down by one, any other stays. Data types:
    // no policy or -1, nothing; 0, the policy is removed; else its count goes down by one.
    void retry(std::optional<int64_t> id, VLRequestType type);

    // The stored policy of `id` for a data type, or nothing.
    std::optional<VLNetworkDataRetryDetail> retryPolicy(VLRequestType type, int64_t id) const;

  private:
    using Table = std::map<int64_t, VLNetworkDataRetryDetail>;
    // The table of a data type; null for the other types.
    Table* table(VLRequestType type) VL_REQUIRES(mutex_);
    const Table* table(VLRequestType type) const VL_REQUIRES(mutex_);
    void storePolicy(VLRequestType type, const VLNetworkDataRetryDetail& retryDetail, bool replace);

    mutable VelnoraCpp::Mutex mutex_;
    int64_t propertyInfo_ VL_GUARDED_BY(mutex_) = 0;
    Table propertyData_ VL_GUARDED_BY(mutex_);
    Table buildingData_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
