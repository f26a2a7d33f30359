#pragma once

// The retry policies of one network client: the property-list retry count and, per identifier, the
// policies of property-data and building-data downloads. A count is active when it is positive or -1
// (retry until success); a count below -1 is not active, and counting down leaves it as it is. Request types
// other than `propertyInfo`, `propertyData` and `buildingData` are ignored by every operation.
//
// Threads: every operation may be called from any thread. `mutex_` guards the count and both tables, and
// each operation, the test-then-store and count-down steps included, runs as one critical section. A
// policy's own count is atomic, so holders of a policy may change it at the same time.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/network/VLNetworkDataRetryDetail.h"
#include "sdk/network/VLRequestType.h"

namespace Velnora {

class VLNetworkRetryStatus {
  public:
    VLNetworkRetryStatus() = default;
    virtual ~VLNetworkRetryStatus() = default;

    // The property-list retry count: 0 no policy, -1 without limit, else the retries left.
    virtual int64_t propertyInfo() const;
    // The identifiers with a property-data policy, and with a building-data policy, in no set order.
    virtual std::vector<int64_t> propertyData() const;
    virtual std::vector<int64_t> buildingData() const;

    // The stored policy of `id` for `propertyData` or `buildingData`, or null. For `propertyInfo` logs
    // "Passed In PropertyInfo as a type" at error level and answers null.
    virtual std::shared_ptr<VLNetworkDataRetryDetail> getRetryDetail(int64_t id, VLRequestType type) const;
    // Consumes one retry. `propertyInfo`: a positive count goes down by one, any other stays. Data types
    // (the policy of `id`, 0 when none is given): no policy or a negative count, nothing; 0, the policy is
    // removed; else its count goes down by one. A policy made with n > 0 thus survives n + 1 calls.
    virtual void retry(std::optional<int64_t> id, VLRequestType type);

    // Sets the property-list count to `retryTimes`, whatever it held.
    virtual void overrideRetryPolicyForInfo(int64_t retryTimes);
    // Sets the property-list count to `retryTimes` only when the current count is not active.
    virtual void tryAddingRetryPolicyForInfo(int64_t retryTimes);
    // Stores `retryPolicy` under its id for `propertyData` or `buildingData`, replacing an earlier one.
    // For `propertyInfo` logs "Please call overrideRetryPolicyForInfo instead." at error level and stores
    // nothing.
    virtual void overrideRetryPolicy(VLRequestType type,
                                     std::shared_ptr<VLNetworkDataRetryDetail> retryPolicy);
    // `propertyInfo`: sets the count to 0. Data types: removes the policy of `id` (0 when none is given).
    virtual void removeRetryPolicy(VLRequestType type, std::optional<int64_t> id);
    // As `overrideRetryPolicy`, but stores only when the table holds no policy for that id; the stored
    // policy, its count and completion, stay as they were.
    virtual void tryAddingRetryPolicy(VLRequestType type,
                                      std::shared_ptr<VLNetworkDataRetryDetail> retryPolicy);

  private:
    using Table = std::map<int64_t, std::shared_ptr<VLNetworkDataRetryDetail>>;
    // The table of a data type; null for the other types.
    Table* table(VLRequestType type) VL_REQUIRES(mutex_);
    const Table* table(VLRequestType type) const VL_REQUIRES(mutex_);
    std::vector<int64_t> identifiers(VLRequestType type) const;
    void storePolicy(const char* function, VLRequestType type,
                     std::shared_ptr<VLNetworkDataRetryDetail> policy, bool replace);

    mutable VelnoraCpp::Mutex mutex_;
    int64_t propertyInfo_ VL_GUARDED_BY(mutex_) = 0;
    Table propertyData_ VL_GUARDED_BY(mutex_);
    Table buildingData_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
