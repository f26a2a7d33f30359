#include "sdk/network/VLNetworkRetryStatus.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

bool isActive(int64_t count) { return count > 0 || count == -1; }

}  // namespace

int64_t VLNetworkRetryStatus::propertyInfo() const {
    std::lock_guard<std::mutex> lock(infoMutex_);
    return propertyInfo_;
}

void VLNetworkRetryStatus::overrideRetryPolicyForInfo(int64_t retryTimes) {
    std::lock_guard<std::mutex> lock(infoMutex_);
    propertyInfo_ = retryTimes;
}

void VLNetworkRetryStatus::tryAddingRetryPolicyForInfo(int64_t retryTimes) {
    std::lock_guard<std::mutex> lock(infoMutex_);
    if (!isActive(propertyInfo_)) propertyInfo_ = retryTimes;
}

std::pair<VLNetworkRetryStatus::Table*, std::mutex*> VLNetworkRetryStatus::table(VLRequestType type) {
    if (type == VLRequestType::propertyData) return {&propertyData_, &propertyDataMutex_};
    if (type == VLRequestType::buildingData) return {&buildingData_, &buildingDataMutex_};
    return {nullptr, nullptr};
}

std::pair<const VLNetworkRetryStatus::Table*, std::mutex*> VLNetworkRetryStatus::table(
    VLRequestType type) const {
    if (type == VLRequestType::propertyData) return {&propertyData_, &propertyDataMutex_};
    if (type == VLRequestType::buildingData) return {&buildingData_, &buildingDataMutex_};
    return {nullptr, nullptr};
}

void VLNetworkRetryStatus::storePolicy(VLRequestType type, const VLNetworkDataRetryDetail& retryDetail,
                                       bool replace) {
    if (type == VLRequestType::propertyInfo) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                   "Please call overrideRetryPolicyForInfo instead.");
        return;
    }
    auto [policies, mutex] = table(type);
    if (policies == nullptr) return;
    std::lock_guard<std::mutex> lock(*mutex);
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
    auto [policies, mutex] = table(type);
    if (policies == nullptr) return;
    std::lock_guard<std::mutex> lock(*mutex);
    policies->erase(id.value_or(0));
}

void VLNetworkRetryStatus::retry(std::optional<int64_t> id, VLRequestType type) {
    if (type == VLRequestType::propertyInfo) {
        std::lock_guard<std::mutex> lock(infoMutex_);
        if (propertyInfo_ > 0) --propertyInfo_;
        return;
    }
    auto [policies, mutex] = table(type);
    if (policies == nullptr) return;
    std::lock_guard<std::mutex> lock(*mutex);
    auto found = policies->find(id.value_or(0));
    if (found == policies->end() || found->second.retryTimes == -1) return;
    if (found->second.retryTimes == 0)
        policies->erase(found);
    else
        --found->second.retryTimes;
}

std::optional<VLNetworkDataRetryDetail> VLNetworkRetryStatus::retryPolicy(VLRequestType type,
                                                                          int64_t id) const {
    auto [policies, mutex] = table(type);
    if (policies == nullptr) return std::nullopt;
    std::lock_guard<std::mutex> lock(*mutex);
    auto found = policies->find(id);
    if (found == policies->end()) return std::nullopt;
    return found->second;
}

}  // namespace Velnora
