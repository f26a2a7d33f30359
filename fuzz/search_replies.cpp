// The content server's search replies are outside bytes read by hand. The first byte picks the reader:
// the global category search, the global text search, or the online search; the rest is the reply body,
// made valid UTF-8 and parsed as the transport parses it (an object or an array only). Reading must never
// fault, and what it gives must follow the reply: the global searches give a list only for an array of
// objects, never more hits than objects, the text search exactly the category search's hits on floors
// above 0, and the online search a result only for an object, never more hits than it lists.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

using Velnora::CMSSearchReplies;

void check(bool condition) {
    if (!condition) std::abort();
}

bool sameHit(const Velnora::CMSSearchResultInfo& a, const Velnora::CMSSearchResultInfo& b) {
    return a.propertyId == b.propertyId && a.buildingId == b.buildingId && a.floorId == b.floorId &&
           a.entityId == b.entityId && a.longName == b.longName && a.iconImage == b.iconImage &&
           a.iconBaseUrl == b.iconBaseUrl;
}

void readGlobal(const nlohmann::json& reply, const std::string& languageCode) {
    const auto categories =
        CMSSearchReplies::globalHits(reply, CMSSearchReplies::GlobalSearch::categories, languageCode);
    const auto text = CMSSearchReplies::globalHits(reply, CMSSearchReplies::GlobalSearch::text, languageCode);
    check(categories.has_value() == text.has_value());
    if (!categories) return;
    check(reply.is_array() && categories->size() <= reply.size());
    std::vector<Velnora::CMSSearchResultInfo> aboveGround;
    for (const auto& hit : *categories) {
        if (hit.floorId > 0) aboveGround.push_back(hit);
    }
    check(aboveGround.size() == text->size());
    for (size_t i = 0; i < aboveGround.size(); ++i) check(sameHit(aboveGround[i], (*text)[i]));
}

void readOnline(const nlohmann::json& reply) {
    const auto result = CMSSearchReplies::onlineResult(reply);
    check(result.has_value() == reply.is_object());
    if (!result || result->entities.empty()) return;
    const auto entities = reply.find("entities");
    check(entities != reply.end() && entities->is_array() && result->entities.size() <= entities->size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 3;
    const std::vector<uint8_t> body(data + 1, data + size);
    const std::string text = Velnora::VLNetworkUtils::normalizedUtf8(body);
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (reply.is_discarded() || !(reply.is_object() || reply.is_array())) return 0;
    if (selector == 2) {
        readOnline(reply);
    } else {
        readGlobal(reply, selector == 0 ? "fr" : "en");
    }
    return 0;
}
