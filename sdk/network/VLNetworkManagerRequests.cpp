// The network manager's single requests: holidays, live positions, push tokens, destination
// instructions and the data-capture package.
#include "sdk/network/VLNetworkManager.h"

#include <algorithm>
#include <charconv>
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
#include "sdk/network/CMSSearchReplies.h"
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

// A macro, so that __FILE__ and __LINE__ name the logging call itself. The function name is passed
// in because __func__ inside a reply handler would name the lambda's call operator; the handlers
// therefore pass their method's name as text.
#define VL_LOG(level, function, ...) \
    VLPrint::p(VLPrint::Level::level, __FILE__, function, __LINE__, __VA_ARGS__)

namespace {

constexpr double kLivePositionInterval_s = 5.0;

// `value` as the double that its shortest decimal text names, so that the JSON text carries the single
// precision number as written ("0.1", not "0.10000000149011612") and reads back as the same float.
double singlePrecision(float value) {
    // The shortest text of a float fits well within 32 characters.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // The plain widening is the fallback: `number` keeps it when either conversion fails, since
    // std::from_chars leaves its target unchanged on an error.
    double number = value;
    if (written.ec == std::errc()) std::from_chars(buffer, written.ptr, number);
    return number;
}

}  // namespace

void VLNetworkManager::cmsFetchHolidays(int64_t year, const std::string& countryCode,
                                        std::function<void(std::optional<HolidayReply>)> completion) {
    constexpr char kFunction[] = "cmsFetchHolidays(year:countryCode:completion:)";
    const std::string tag = "Batch Property Fetch :";
    std::string address = replaceAll(url_->getUrl(VLRequestType::CMSHolidays), "$year", std::to_string(year));
    address = replaceAll(std::move(address), "$countryCode", CMSSearchReplies::queryValue(countryCode));
    // Appended with "&", so the configured holiday address must already carry a query.
    if (VLSettingUtils::shared()->isCMSStagingEnvModeEnabled()) address += "&data=uat";
    VL_LOG(debug, kFunction, "#CMSURL fetchUrl .CMSHolidays: %s", address.c_str());
    DispatchGroup group;
    // Entered before the request is sent, so that the wait below cannot pass before the handler
    // has run.
    group.enter();
    // The handler captures the locals by reference. That holds only because this call stays in
    // `group.wait()` until the handler leaves the group; without the wait, `address`, `tag`,
    // `completion` and `group` could be gone when the reply arrives.
    VLNetworkUtils::requestPostAsync<HolidayReply>(
        address, "GET", CMSNetworkRequest().parameters(),
        [&](std::optional<HolidayReply> reply, std::optional<NetworkError> error, auto) {
            if (error) {
                VL_LOG(debug, kFunction, "%s No data with %s. Failed with error :- %s", tag.c_str(),
                       address.c_str(), error->message.c_str());
            } else if (reply) {
                VL_LOG(debug, kFunction, "Holidays for %s - %lld", countryCode.c_str(),
                       static_cast<long long>(year));
                for (const auto& [key, inner] : *reply) {
                    // Only the first text of each inner map, in key order, is logged: {"b": "2",
                    // "a": "1"} gives "a:1", and an empty map gives "-:-".
                    const std::string name = inner.empty() ? "-" : inner.begin()->first;
                    const std::string value = inner.empty() ? "-" : inner.begin()->second;
                    VL_LOG(debug, kFunction, "%s - %s:%s", key.c_str(), name.c_str(), value.c_str());
                }
            }
            // The reply is moved out only after the loop above has read it, and the completion
            // runs before the group is left, so the caller resumes with the completion already
            // finished. Nothing may touch the captured locals after `leave()`.
            if (completion) completion(std::move(reply));
            group.leave();
        });
    group.wait();
}

void VLNetworkManager::postLivePosition(const VLPosition& pos) {
    const double now = nowSeconds();
    {
        VelnoraCpp::MutexLock lock(lastPostMutex_);
        // The comparison is strict, and the first interval counts from construction. With a client
        // made at 100.0, posts at 104.0 and 105.0 are dropped and one at 105.5 is sent; the next
        // must come after 110.5.
        if (!(now - lastPostTime_ > kLivePositionInterval_s)) return;
        // Stamped under the same lock as the check, so of two threads arriving together only one
        // posts. The stamp is set before sending, so a post that then fails still uses up its
        // interval. The lock is released before the JSON is built.
        lastPostTime_ = now;
    }
    // Every key is written even when the position is incomplete: without a zone the three ids are
    // 0, without a location x and y are 0.0.
    nlohmann::json position{{"propertyId", pos.zone() ? pos.zone()->propertyId() : 0},
                            {"buildingId", pos.zone() ? pos.zone()->buildingId() : 0},
                            {"floorId", pos.zone() ? pos.zone()->floorId() : 0},
                            {"x", pos.loc() ? pos.loc()->x() : 0.0},
                            {"y", pos.loc() ? pos.loc()->y() : 0.0},
                            {"varX", singlePrecision(pos.varX())},
                            {"varY", singlePrecision(pos.varY())},
                            {"covXY", singlePrecision(pos.covXY())},
                            {"unixTimestampMs", pos.timestamp()}};
    postJson(url_->getPostLivePositionUrl(),
             nlohmann::json{{"userUID", VLPositioningMeta::deviceId()}, {"Position", std::move(position)}});
}

void VLNetworkManager::postUserFirebaseToken(const std::string& firebaseToken,
                                             const std::string& appPackageName) {
    // Unlike the live position, this post has no minimum interval: each call sends one.
    postJson(url_->getPostUserFirebaseTokenUrl(), nlohmann::json{{"UserUID", VLPositioningMeta::deviceId()},
                                                                 {"FirebaseToken", firebaseToken},
                                                                 {"AppPackageName", appPackageName}});
}

// Destination instructions and the data-capture package.

void VLNetworkManager::cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) {
    // The id goes straight onto the end of the configured address, before `withStaging` receives
    // the whole of it.
    const std::string address =
        withStaging(url_->getUrl(VLRequestType::CMSDestinationInstruction) + std::to_string(propertyId));
    VL_LOG(debug, __func__, "#CMSURL fetchUrl .CMSDestinationInstruction: %s", address.c_str());
    // The handler captures the id and the completion but not the client, so it needs no weak
    // reference and still answers when the client has gone.
    VLNetworkUtils::requestPostAsyncRawForDataCapture(
        address, "GET", CMSNetworkRequest().parameters(),
        [propertyId, completion = std::move(completion)](std::optional<std::vector<uint8_t>> data,
                                                         std::optional<NetworkError> error,
                                                         std::optional<HTTPURLResponse> response) {
            // Every path out of the handler ends in exactly one call of `finish`, which keeps the
            // promise of a single completion; a new branch must do the same.
            const auto finish = [&completion](bool taken) {
                if (completion) completion(taken);
            };
            // Checked before the error, so a transfer that ends without a response answers false
            // without a log line. Only 200 counts here; even a 204 is a failure.
            if (!response || response->statusCode != 200) return finish(false);
            if (error) {
                VL_LOG(warning, "cmsGetDestinationInstruction(propertyId:completion:)", " Error - %s",
                       error->message.c_str());
                return finish(false);
            }
            if (!data) return finish(false);
            const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
            // A text that the repair would change was not valid UTF-8, so it is refused rather
            // than stored in altered form.
            if (repairUtf8(bytes) != bytes) return finish(false);
            // An empty reply is a success with nothing to store, so the content store is not
            // called and keeps what it holds.
            if (bytes.empty()) return finish(true);
            const auto content = VLNetworkContentDelegate::installed();
            // Without an installed delegate the answer is false, although the download itself
            // succeeded.
            finish(content && content->saveDestinationInstructions(propertyId, std::string(bytes)));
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
    // Holds copies of all it needs and no reference to the client, so it can run later on another
    // thread.
    auto answer = [tag, completion = std::move(completion)](Package data, std::optional<NetworkError> error,
                                                            std::optional<HTTPURLResponse> response) {
        constexpr char kFunction[] = "fetchDataForDataCapture(DataCaptureId:completion:)";
        // Without a completion there is nobody to answer, and failures are not logged either.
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
        // Reached with no error and no bad status: a missing response, missing data or zero bytes
        // all count as a failure, so a package handed on is never empty.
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
            // The flag is per thread: a handler on a session thread reads that thread's own copy,
            // normally false, and answers directly, even while the caller is still inside the
            // request call.
            if (!handingOver) {
                answer(std::move(data), std::move(error), std::move(response));
                return;
            }
            // The arguments are moved into the queued task because they end with this handler,
            // before the task may have run.
            DispatchQueue::global(DispatchQos::Background)
                .async([answer = std::move(answer), data = std::move(data), error = std::move(error),
                        response = std::move(response)]() mutable {
                    answer(std::move(data), std::move(error), std::move(response));
                });
        });
    // Cleared once the call has returned; left set, it would send later handlers that run on this
    // thread through the background queue as well.
    handingOver = false;
}

}  // namespace Velnora
