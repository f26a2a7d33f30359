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

void VLNetworkRetryStatus::overrideRetryPolicyForInfo(int64_t retryTimes) {
    VelnoraCpp::MutexLock lock(mutex_);
    propertyInfo_ = retryTimes;
}

void VLNetworkRetryStatus::tryAddingRetryPolicyForInfo(int64_t retryTimes) {
    VelnoraCpp::MutexLock lock(mutex_);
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

void VLNetworkRetryStatus::storePolicy(VLRequestType type, const VLNetworkDataRetryDetail& retryDetail,
                                       bool replace) {
    if (type == VLRequestType::propertyInfo) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                   "Please call overrideRetryPolicyForInfo instead.");
        return;
    }
    VelnoraCpp::MutexLock lock(mutex_);
    Table* policies = table(type);
    if (policies == nullptr) return;
    if (replace)
        (*policies)[retryDetail.id] = retryDetail;
    else
        policies->emplace(retryDetail.id, retryDetail);
}

void VLNetworkRetryStatus::overrideRetryPolicy(VLRequestType type,
                                               const VLNetworkDataRetryDetail& retryDetail) {
    storePolicy(type, retryDetail, true);
}

void VLNetworkRetryStatus::tryAddingRetryPolicy(VLRequestType type,
                                                const VLNetworkDataRetryDetail& retryDetail) {
    storePolicy(type, retryDetail, false);
}

void VLNetworkRetryStatus::removeRetryPolicy(VLRequestType type, std::optional<int64_t> id) {
    if (type == VLRequestType::propertyInfo) {
        overrideRetryPolicyForInfo(0);
        return;
    }
    VelnoraCpp::MutexLock lock(mutex_);
    Table* policies = table(type);
    if (policies == nullptr) return;
    policies->erase(id.value_or(0));
}

void VLNetworkRetryStatus::retry(std::optional<int64_t> id, VLRequestType type) {
    if (type == VLRequestType::propertyInfo) {
        VelnoraCpp::MutexLock lock(mutex_);
        if (propertyInfo_ > 0) --propertyInfo_;
        return;
    }
    VelnoraCpp::MutexLock lock(mutex_);
    Table* policies = table(type);
    if (policies == nullptr) return;
    auto found = policies->find(id.value_or(0));
    if (found == policies->end() || found->second.retryTimes == -1) return;
    if (found->second.retryTimes == 0)
        policies->erase(found);
    else
        --found->second.retryTimes;
}

std::optional<VLNetworkDataRetryDetail> VLNetworkRetryStatus::retryPolicy(VLRequestType type,
                                                                          int64_t id) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Table* policies = table(type);
    if (policies == nullptr) return std::nullopt;
    auto found = policies->find(id);
    if (found == policies->end()) return std::nullopt;
    return found->second;
}

}  // namespace Velnora
