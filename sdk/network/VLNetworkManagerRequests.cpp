// The network manager's single requests: live positions, push tokens, destination instructions, the
// online keyword search and the data-capture package.
#include "sdk/network/VLNetworkManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformSandbox.h"
#include "platform/TextFile.h"
#include "platform/UserDefaults.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/network/PropertySyncInfo.h"
#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkManagerSupport.h"
#include "sdk/network/VLNetworkMapDataStore.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLPositioningMeta.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

using namespace network_support;

#define VL_LOG(level, function, ...) \
    VLPrint::p(VLPrint::Level::level, __FILE__, function, __LINE__, __VA_ARGS__)

namespace {

constexpr double kLivePositionInterval_s = 5.0;

}  // namespace

void VLNetworkManager::postLivePosition(const VLPosition& pos) {
    if (!VLSettingUtils::shared()->postLiveLocationEnabled()) return;
    const double now = nowSeconds();
    {
        VelnoraCpp::MutexLock lock(lastPostMutex_);
        if (!(now - lastPostTime_ > kLivePositionInterval_s)) return;
        lastPostTime_ = now;
    }
    nlohmann::json position{{"propertyId", pos.zone() ? pos.zone()->propertyId() : 0},
                            {"buildingId", pos.zone() ? pos.zone()->buildingId() : 0},
                            {"floorId", pos.zone() ? pos.zone()->floorId() : 0},
                            {"x", pos.loc() ? pos.loc()->x() : 0.0},
                            {"y", pos.loc() ? pos.loc()->y() : 0.0},
                            {"varX", pos.varX()},
                            {"varY", pos.varY()},
                            {"covXY", pos.covXY()},
                            {"unixTimestampMs", pos.timestamp()}};
    postJson(url_->getPostLivePositionUrl(),
             nlohmann::json{{"userUID", VLPositioningMeta::deviceId()}, {"Position", std::move(position)}});
}

void VLNetworkManager::postUserFirebaseToken(const std::string& firebaseToken,
                                             const std::string& appPackageName) {
    postJson(url_->getPostUserFirebaseTokenUrl(), nlohmann::json{{"UserUID", VLPositioningMeta::deviceId()},
                                                                 {"FirebaseToken", firebaseToken},
                                                                 {"AppPackageName", appPackageName}});
}

// Destination instructions, online search and the data-capture package.

void VLNetworkManager::cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) {
    const std::string address =
        withStaging(url_->getUrl(VLRequestType::CMSDestinationInstruction) + std::to_string(propertyId));
    VL_LOG(debug, __func__, "#CMSURL fetchUrl .CMSDestinationInstruction: %s", address.c_str());
    VLNetworkUtils::requestPostAsyncRawForDataCapture(
        address, "GET", CMSNetworkRequest().parameters(),
        [propertyId, completion = std::move(completion)](std::optional<std::vector<uint8_t>> data,
                                                         std::optional<NetworkError> error,
                                                         std::optional<HTTPURLResponse> response) {
            const auto finish = [&completion](bool taken) {
                if (completion) completion(taken);
            };
            if (!response || response->statusCode != 200) return finish(false);
            if (error) {
                VL_LOG(warning, "cmsGetDestinationInstruction(propertyId:completion:)", " Error - %s",
                       error->message.c_str());
                return finish(false);
            }
            if (!data) return finish(false);
            const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
            if (repairUtf8(bytes) != bytes) return finish(false);
            if (bytes.empty()) return finish(true);
            const auto content = VLNetworkContentDelegate::installed();
            finish(content && content->saveDestinationInstructions(propertyId, std::string(bytes)));
        });
}

namespace {

// `value` as an integer when it is a JSON number with a whole value that fits.
std::optional<int64_t> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}) return std::nullopt;
        return value.get<int64_t>();
    }
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return static_cast<int64_t>(number);
}

// `text` percent-encoded for a query value: ASCII letters, digits and "-._~" stay, every other byte is
// written as "%XX", so no text can end the value or add a parameter.
std::string queryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                          byte == '~';
        if (keep) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

// One online hit, when every key is present with its type.
std::optional<CMSOnlineSearchResultEntity> onlineHit(const nlohmann::json& object) {
    const auto text = [&object](const char* key) -> std::optional<std::string> {
        const auto found = object.find(key);
        if (found == object.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    const auto number = [&object](const char* key) -> std::optional<int64_t> {
        const auto found = object.find(key);
        if (found == object.end()) return std::nullopt;
        return wholeNumber(*found);
    };
    auto syncId = text("syncId");
    auto cmsEntityId = text("cmsEntityId");
    auto keywordMatched = text("keywordMatched");
    const auto entityId = number("entityId");
    const auto propertyId = number("propertyId");
    const auto floorId = number("floorId");
    const auto buildingId = number("buildingId");
    if (!syncId || !cmsEntityId || !keywordMatched || !entityId || !propertyId || !floorId || !buildingId)
        return std::nullopt;
    return CMSOnlineSearchResultEntity(std::move(*syncId), *entityId, *propertyId, *floorId, *buildingId,
                                       std::move(*cmsEntityId), std::move(*keywordMatched));
}

// The online search result of a reply object: "total" (0 unless a whole number) and the hits of
// "entities" (none unless it is an array of objects).
CMSOnlineSearchResultInfo onlineResult(const nlohmann::json& reply) {
    int64_t total = 0;
    if (const auto found = reply.find("total"); found != reply.end()) total = wholeNumber(*found).value_or(0);
    std::vector<CMSOnlineSearchResultEntity> hits;
    const auto entities = reply.find("entities");
    if (entities != reply.end() && entities->is_array() &&
        std::all_of(entities->begin(), entities->end(),
                    [](const nlohmann::json& e) { return e.is_object(); })) {
        for (const nlohmann::json& object : *entities) {
            if (auto hit = onlineHit(object)) hits.push_back(std::move(*hit));
        }
    }
    return CMSOnlineSearchResultInfo(total, std::move(hits));
}

}  // namespace

void VLNetworkManager::cmsOnlineSearch(
    int64_t propertyId, const std::string& text, const std::string& lang, int64_t page, int64_t limit,
    std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion) {
    if (Reachability::shared().checkReachable() == IsReachable::notReachable) {
        if (completion) completion(std::nullopt);
        return;
    }
    const std::string address = withStaging(
        replaceAll(url_->getUrl(VLRequestType::CMSOnlineSearch), "$0", std::to_string(propertyId)) +
        "&text=" + queryValue(text) + "&lang=" + queryValue(lang) + "&page=" + std::to_string(page) +
        "&limit=" + std::to_string(limit));
    VL_LOG(debug, __func__, "#CMSURL fetchUrl .CMSOnlineSearch: %s", address.c_str());
    VLNetworkUtils::requestPostAsyncRaw(
        address, "GET", CMSNetworkRequest().parameters(),
        [completion = std::move(completion)](std::optional<nlohmann::json> reply,
                                             std::optional<NetworkError> error, auto) {
            if (!completion) return;
            if (error) {
                VL_LOG(warning, "cmsOnlineSearch(propertyId:text:lang:page:limit:completion:)",
                       "CMS - Online Searching Error - %s", error->message.c_str());
                completion(std::nullopt);
                return;
            }
            if (!reply || !reply->is_object()) {
                completion(std::nullopt);
                return;
            }
            completion(onlineResult(*reply));
        });
}

void VLNetworkManager::fetchDataForDataCapture(
    int64_t dataCaptureId, std::function<void(std::optional<std::vector<uint8_t>>)> completion) {
    const std::string tag = "DataCaptureId:" + std::to_string(dataCaptureId) + ":";
    const std::string address = replaceAll(url_->getDataCaptureURL(), "$0", std::to_string(dataCaptureId));
    // Set while the request is handed over: a handler that runs inside that call is on the caller's
    // thread and moves to a background global queue before it answers.
    static thread_local bool handingOver = false;
    using Package = std::optional<std::vector<uint8_t>>;
    auto answer = [tag, completion = std::move(completion)](Package data, std::optional<NetworkError> error,
                                                            std::optional<HTTPURLResponse> response) {
        constexpr char kFunction[] = "fetchDataForDataCapture(DataCaptureId:completion:)";
        if (!completion) return;
        if (error) {
            VL_LOG(debug, kFunction, "%s. Failed with error :- %s", tag.c_str(), error->message.c_str());
            completion(std::nullopt);
            return;
        }
        if (response && !VLNetworkUtils::checkForSuccess(response->statusCode)) {
            VL_LOG(warning, kFunction, "%s. The server answered with status %lld", tag.c_str(),
                   static_cast<long long>(response->statusCode));
            completion(std::nullopt);
            return;
        }
        if (!response || !data || data->empty()) {
            completion(std::nullopt);
            return;
        }
        completion(std::move(data));
    };
    handingOver = true;
    VLNetworkUtils::requestPostAsyncRawForDataCapture(
        address, "POST", CMSNetworkRequest().parameters(),
        [answer = std::move(answer)](Package data, std::optional<NetworkError> error,
                                     std::optional<HTTPURLResponse> response) mutable {
            if (!handingOver) {
                answer(std::move(data), std::move(error), std::move(response));
                return;
            }
            DispatchQueue::global(DispatchQos::Background)
                .async([answer = std::move(answer), data = std::move(data), error = std::move(error),
                        response = std::move(response)]() mutable {
                    answer(std::move(data), std::move(error), std::move(response));
                });
        });
    handingOver = false;
}

}  // namespace Velnora
