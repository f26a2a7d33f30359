/*
 * Takes one package out of the engine's map, copies it on the calling thread and passes the copy
 * to the installed uploader on the main queue. The two entry points differ only in whether the
 * caller waits.
 */
#include "bridge/callback/VLAnalyticsHandOver.h"

#include <utility>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

namespace {

// A copy of the package under `key`; null when it is absent or empty.
VLData pick(const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& packages, int32_t key) {
    const auto* entry = packages.findEntry(key);
    // Two cases count as absent: no entry under the key, and an entry whose byte array is null.
    if (entry == nullptr || *entry == nullptr) return nullptr;
    VLData data = VLBasicTypeConverter::convertFromByteArray(**entry);
    return data->empty() ? nullptr : data;
}

// The uploader is looked up when the upload runs, not when it is queued; with none installed the
// package is dropped.
void upload(const VLData& data, int32_t propertyId, int64_t type) {
    if (const auto uploader = BridgeVelnoraCoreSyncApiAnalytics::installed())
        uploader->saveAnalyticsData(data, propertyId, type);
}

}  // namespace

void VLAnalyticsHandOver::handOverAsync(const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& packages,
                                        int32_t key, int32_t propertyId, int64_t type) {
    VLData data = pick(packages, key);
    if (!data) return;
    // The task owns the copied bytes, since it may run after `packages` is gone.
    DispatchQueue::main().async(
        [data = std::move(data), propertyId, type] { upload(data, propertyId, type); });
}

void VLAnalyticsHandOver::handOverSync(const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& packages,
                                       int32_t key, int32_t propertyId, int64_t type) {
    const VLData data = pick(packages, key);
    if (!data) return;
    // Capturing by reference works only because sync returns after the block has run.
    DispatchQueue::main().sync([&] { upload(data, propertyId, type); });
}

}  // namespace Velnora
