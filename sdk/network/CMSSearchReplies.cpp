#include "sdk/network/CMSSearchReplies.h"

#include "sdk/network/VLNetworkManagerSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Velnora {

namespace {

constexpr char kDefaultLanguageCode[] = "en";

bool isArrayOfObjects(const nlohmann::json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const nlohmann::json& e) { return e.is_object(); });
}

bool isLanguageMap(const nlohmann::json& value) {
    return value.is_object() &&
           std::all_of(value.begin(), value.end(), [](const nlohmann::json& e) { return e.is_string(); });
}

// The member of a language map for `languageCode`, else for "en", else "".
std::string inLanguage(const nlohmann::json& map, const std::string& languageCode) {
    for (const std::string& code : {languageCode, std::string(kDefaultLanguageCode)}) {
        if (const auto found = map.find(code); found != map.end()) return found->get<std::string>();
    }
    return "";
}

std::optional<int64_t> wholeMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return CMSSearchReplies::wholeNumber(*found);
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<CMSSearchResultInfo> globalHit(const nlohmann::json& object,
                                             CMSSearchReplies::GlobalSearch search,
                                             const std::string& languageCode) {
    const auto propertyId = wholeMember(object, "propertyId");
    const auto buildingId = wholeMember(object, "buildingId");
    const auto floorId = wholeMember(object, "floorId");
    const auto entityId = wholeMember(object, "entityId");
    const auto longName = object.find("longName");
    if (!propertyId || !buildingId || !floorId || !entityId || longName == object.end() ||
        !isLanguageMap(*longName))
        return std::nullopt;
    if (search == CMSSearchReplies::GlobalSearch::text && *floorId <= 0) return std::nullopt;
    std::optional<std::string> iconImage;
    if (const auto icon = object.find("iconImage"); icon != object.end() && isLanguageMap(*icon))
        iconImage = inLanguage(*icon, languageCode);
    return CMSSearchResultInfo(*propertyId, *buildingId, *floorId, *entityId,
                               inLanguage(*longName, languageCode), std::move(iconImage));
}

std::optional<CMSOnlineSearchResultEntity> onlineHit(const nlohmann::json& object) {
    auto syncId = textMember(object, "syncId");
    const auto entityId = wholeMember(object, "entityId");
    const auto propertyId = wholeMember(object, "propertyId");
    const auto floorId = wholeMember(object, "floorId");
    const auto buildingId = wholeMember(object, "buildingId");
    auto cmsEntityId = textMember(object, "cmsEntityId");
    auto keywordMatched = textMember(object, "keywordMatched");
    if (!syncId || !entityId || !propertyId || !floorId || !buildingId || !cmsEntityId || !keywordMatched)
        return std::nullopt;
    return CMSOnlineSearchResultEntity(std::move(*syncId), *entityId, *propertyId, *floorId, *buildingId,
                                       std::move(*cmsEntityId), std::move(*keywordMatched));
}

}  // namespace

std::optional<std::vector<CMSSearchResultInfo>> CMSSearchReplies::globalHits(
    const nlohmann::json& reply, GlobalSearch search, const std::string& languageCode) {
    if (!isArrayOfObjects(reply)) return std::nullopt;
    std::vector<CMSSearchResultInfo> hits;
    for (const nlohmann::json& object : reply) {
        if (auto hit = globalHit(object, search, languageCode)) hits.push_back(std::move(*hit));
    }
    return hits;
}

std::optional<CMSOnlineSearchResultInfo> CMSSearchReplies::onlineResult(const nlohmann::json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const int64_t total = wholeMember(reply, "total").value_or(0);
    std::vector<CMSOnlineSearchResultEntity> hits;
    if (const auto entities = reply.find("entities");
        entities != reply.end() && isArrayOfObjects(*entities)) {
        for (const nlohmann::json& object : *entities) {
            if (auto hit = onlineHit(object)) hits.push_back(std::move(*hit));
        }
    }
    return CMSOnlineSearchResultInfo(total, std::move(hits));
}

std::optional<int64_t> CMSSearchReplies::wholeNumber(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    // 2^63 is the first double beyond int64; -2^63 itself fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number >= kLimit || number < -kLimit)
        return std::nullopt;
    return static_cast<int64_t>(number);
}

std::string CMSSearchReplies::globalSearchUrl(const std::string& base,
                                              const std::vector<int64_t>& propertyIds, const std::string& key,
                                              const std::string& value) {
    std::string address = base;
    for (size_t i = 0; i < propertyIds.size(); ++i) {
        if (i > 0) address += ',';
        address += std::to_string(propertyIds[i]);
    }
    return address + "&" + key + "=" + queryValue(value);
}

std::string CMSSearchReplies::onlineSearchUrl(const std::string& base, int64_t propertyId,
                                              const std::string& text, const std::string& lang, int64_t page,
                                              int64_t limit) {
    return network_support::replaceAll(base, "$0", std::to_string(propertyId)) + "&text=" + queryValue(text) +
           "&lang=" + queryValue(lang) + "&page=" + std::to_string(page) + "&limit=" + std::to_string(limit);
}

std::string CMSSearchReplies::queryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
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

}  // namespace Velnora
