/*
 * Keeps retry budgets for downloads: a plain counter for the property list and two maps from
 * identifier to a shared policy. Both public add methods go through storePolicy, which picks a map
 * with table() and replaces or keeps the entry; retry later spends the count and drops a data
 * policy once its countdown answers 0. table() takes no lock itself, so its callers must already
 * hold mutex_.
 */
#include "sdk/network/VLNetworkRetryStatus.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

bool isActive(int64_t count) { return count > 0 || count == -1; }

}  // namespace

int64_t VLNetworkRetryStatus::propertyInfo() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return propertyInfo_;
}

std::vector<int64_t> VLNetworkRetryStatus::identifiers(VLRequestType type) const {
    VelnoraCpp::MutexLock lock(mutex_);
    std::vector<int64_t> ids;
    const Table* policies = table(type);
    if (policies == nullptr) return ids;
    // The keys are copied under the lock, so the caller gets a snapshot: an id in it may have lost
    // its policy by the time getRetryDetail asks for it.
    for (const auto& entry : *policies) ids.push_back(entry.first);
    return ids;
}

std::vector<int64_t> VLNetworkRetryStatus::propertyData() const {
    return identifiers(VLRequestType::propertyData);
}

std::vector<int64_t> VLNetworkRetryStatus::buildingData() const {
    return identifiers(VLRequestType::buildingData);
}

void VLNetworkRetryStatus::overrideRetryPolicyForInfo(int64_t retryTimes) {
    VelnoraCpp::MutexLock lock(mutex_);
    propertyInfo_ = retryTimes;
}

void VLNetworkRetryStatus::tryAddingRetryPolicyForInfo(int64_t retryTimes) {
    VelnoraCpp::MutexLock lock(mutex_);
    // With 0 stored and two threads offering 3 and 5, whichever locks first sets the count; the
    // other finds it active and leaves it.
    if (!isActive(propertyInfo_)) propertyInfo_ = retryTimes;
}

VLNetworkRetryStatus::Table* VLNetworkRetryStatus::table(VLRequestType type) {
    if (type == VLRequestType::propertyData) return &propertyData_;
    if (type == VLRequestType::buildingData) return &buildingData_;
    return nullptr;
}

const VLNetworkRetryStatus::Table* VLNetworkRetryStatus::table(VLRequestType type) const {
    if (type == VLRequestType::propertyData) return &propertyData_;
    if (type == VLRequestType::buildingData) return &buildingData_;
    return nullptr;
}

// `function` is the public caller's name, so the logged error names the method that was called and
// not this helper.
void VLNetworkRetryStatus::storePolicy(const char* function, VLRequestType type,
                                       std::shared_ptr<VLNetworkDataRetryDetail> policy, bool replace) {
    if (type == VLRequestType::propertyInfo) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "%s",
                   "Please call overrideRetryPolicyForInfo instead.");
        return;
    }
    // Null is refused here because retry dereferences a stored policy without testing it.
    if (!policy) return;
    VelnoraCpp::MutexLock lock(mutex_);
    Table* policies = table(type);
    if (policies == nullptr) return;
    const int64_t id = policy->id;
    // Assignment through [] lets go of an earlier policy, while emplace leaves a present entry
    // alone, whatever its count.
    if (replace)
        (*policies)[id] = std::move(policy);
    else
        policies->emplace(id, std::move(policy));
}

void VLNetworkRetryStatus::overrideRetryPolicy(VLRequestType type,
                                               std::shared_ptr<VLNetworkDataRetryDetail> retryPolicy) {
    storePolicy(__func__, type, std::move(retryPolicy), true);
}

void VLNetworkRetryStatus::tryAddingRetryPolicy(VLRequestType type,
                                                std::shared_ptr<VLNetworkDataRetryDetail> retryPolicy) {
    storePolicy(__func__, type, std::move(retryPolicy), false);
}

void VLNetworkRetryStatus::removeRetryPolicy(VLRequestType type, std::optional<int64_t> id) {
    VelnoraCpp::MutexLock lock(mutex_);
    if (type == VLRequestType::propertyInfo) {
        propertyInfo_ = 0;
        return;
    }
    Table* policies = table(type);
    if (policies == nullptr) return;
    policies->erase(id.value_or(0));
}

void VLNetworkRetryStatus::retry(std::optional<int64_t> id, VLRequestType type) {
    VelnoraCpp::MutexLock lock(mutex_);
    if (type == VLRequestType::propertyInfo) {
        // Stopping at 0 matters: one step further would give -1, which means no limit. A count of
        // 2 goes to 1, then 0, and stays there.
        if (propertyInfo_ > 0) --propertyInfo_;
        return;
    }
    Table* policies = table(type);
    if (policies == nullptr) return;
    auto found = policies->find(id.value_or(0));
    if (found == policies->end()) return;
    if (found->second->countDown() == 0) policies->erase(found);
}

std::shared_ptr<VLNetworkDataRetryDetail> VLNetworkRetryStatus::getRetryDetail(int64_t id,
                                                                               VLRequestType type) const {
    if (type == VLRequestType::propertyInfo) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                   "Passed In PropertyInfo as a type");
        return nullptr;
    }
    VelnoraCpp::MutexLock lock(mutex_);
    const Table* policies = table(type);
    if (policies == nullptr) return nullptr;
    auto found = policies->find(id);
    // The returned pointer shares ownership, so the policy outlives the lock even if retry or
    // removeRetryPolicy then drops it from the table.
    return found == policies->end() ? nullptr : found->second;
}

}  // namespace Velnora
