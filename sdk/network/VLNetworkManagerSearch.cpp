// The network manager's content searches: the global category and text searches over several properties
// and the online keyword search of one property. Every caller text is percent-encoded into its query
// value, so no text can add or replace a parameter.
#include <string>
#include <utility>
#include <vector>

#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkManagerSupport.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

using namespace network_support;

// Takes the function name as an argument because the reply handlers are lambdas, where __func__
// would only give the name of the call operator. `level` is the bare enumerator name, and the
// format string comes first in the variable part.
#define VL_LOG(level, function, ...) \
    VLPrint::p(VLPrint::Level::level, __FILE__, function, __LINE__, __VA_ARGS__)

// Shares its endpoint with the text search below; what differs is the parameter name,
// "categories", and the reply mode handed to sendGlobalSearch.
void VLNetworkManager::cmsGlobalSearchCategories(const std::vector<int64_t>& propertyIds,
                                                 const std::string& categoryName,
                                                 SearchCompletion completion) {
    constexpr char kFunction[] = "cmsGlobalSearchCategories(propertyIds:categoryName:completion:)";
    const std::string tag = "Global Search Categories :";
    // The staging suffix goes on last because withStaging looks for a '?' to choose its separator:
    // an address that already has a query gets "&data=uat", one without gets "?data=uat".
    const std::string address = withStaging(CMSSearchReplies::globalSearchUrl(
        url_->getUrl(VLRequestType::categoryGlobalSearch), propertyIds, "categories", categoryName));
    VL_LOG(debug, kFunction, "#CMSURL - fetchUrl .categoryGlobalSearch: %s", address.c_str());
    VL_LOG(debug, kFunction, "%s Searching for category '%s' at %s", tag.c_str(), categoryName.c_str(),
           address.c_str());
    sendGlobalSearch(address, tag, CMSSearchReplies::GlobalSearch::categories, std::move(completion));
}

// Sends the text as "lookup" to the category search's endpoint and has the reply read in text
// mode. The two must change together, since the mode tells globalHits which kind of search the
// reply answers.
void VLNetworkManager::cmsGlobalSearch(const std::vector<int64_t>& propertyIds, const std::string& lookup,
                                       SearchCompletion completion) {
    constexpr char kFunction[] = "cmsGlobalSearch(propertyIds:lookup:completion:)";
    const std::string tag = "Global Search :";
    const std::string address = withStaging(CMSSearchReplies::globalSearchUrl(
        url_->getUrl(VLRequestType::categoryGlobalSearch), propertyIds, "lookup", lookup));
    VL_LOG(debug, kFunction, "#CMSURL - fetchUrl .categoryGlobalSearch: %s", address.c_str());
    VL_LOG(debug, kFunction, "%s Searching for '%s' at %s", tag.c_str(), lookup.c_str(), address.c_str());
    sendGlobalSearch(address, tag, CMSSearchReplies::GlobalSearch::text, std::move(completion));
}

// Common tail of both global searches. The completion gets nullopt on a network error, a missing
// reply or a reply globalHits gives nothing for; these cases differ only in the log.
void VLNetworkManager::sendGlobalSearch(const std::string& address, const std::string& tag,
                                        CMSSearchReplies::GlobalSearch search, SearchCompletion completion) {
    // The search terms travel in the address, while the posted body is just the base request body.
    // The language code is captured here, so a language change before the reply arrives does not
    // affect how the hits are read.
    VLNetworkUtils::requestPostAsyncRaw(
        address, "POST", CMSNetworkRequest().parameters(),
        [address, tag, search, languageCode = getLanguageCode(), completion = std::move(completion)](
            std::optional<nlohmann::json> reply, std::optional<NetworkError> error, auto) {
            constexpr char kFunction[] = "sendGlobalSearch(address:tag:search:completion:)";
            // Lets every exit report through one place and tolerates an empty completion.
            // Capturing by reference is enough because `finish` is only used while this handler
            // runs.
            const auto finish = [&completion](std::optional<std::vector<CMSSearchResultInfo>> hits) {
                if (completion) completion(std::move(hits));
            };
            if (error) {
                VL_LOG(error, kFunction, "%s No data with %s. Failed with error :- %s", tag.c_str(),
                       address.c_str(), error->message.c_str());
                return finish(std::nullopt);
            }
            auto hits = reply ? CMSSearchReplies::globalHits(*reply, search, languageCode) : std::nullopt;
            // Tests whether a list is present, not whether it has entries: an empty list passes as
            // a success and is logged as 0 results.
            if (!hits) {
                VL_LOG(error, kFunction, "%s No data with %s", tag.c_str(), address.c_str());
                return finish(std::nullopt);
            }
            // Has to come before the move below, which hands the list over to the completion.
            VL_LOG(debug, kFunction, "%s Found %zu results with %s.", tag.c_str(), hits->size(),
                   address.c_str());
            finish(std::move(hits));
        });
}

void VLNetworkManager::cmsOnlineSearch(
    int64_t propertyId, const std::string& text, const std::string& lang, int64_t page, int64_t limit,
    std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion) {
    // When offline, nothing is sent and the completion runs on the caller's thread before this
    // method returns, so callers must not hold a lock that their completion needs.
    if (Reachability::shared().checkReachable() == IsReachable::notReachable) {
        if (completion) completion(std::nullopt);
        return;
    }
    const std::string address = withStaging(CMSSearchReplies::onlineSearchUrl(
        url_->getUrl(VLRequestType::CMSOnlineSearch), propertyId, text, lang, page, limit));
    VL_LOG(debug, __func__, "#CMSURL fetchUrl .CMSOnlineSearch: %s", address.c_str());
    VLNetworkUtils::requestPostAsyncRaw(
        address, "GET", CMSNetworkRequest().parameters(),
        [completion = std::move(completion)](std::optional<nlohmann::json> reply,
                                             std::optional<NetworkError> error, auto) {
            // Without a completion the reply is dropped here, and a network error is not logged
            // either.
            if (!completion) return;
            if (error) {
                VL_LOG(warning, "cmsOnlineSearch(propertyId:text:lang:page:limit:completion:)",
                       "CMS - Online Searching Error - %s", error->message.c_str());
                completion(std::nullopt);
                return;
            }
            // A missing reply and one that onlineResult gives nothing for look the same to the
            // caller: nullopt.
            completion(reply ? CMSSearchReplies::onlineResult(*reply) : std::nullopt);
        });
}

}  // namespace Velnora
