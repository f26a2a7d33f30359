#pragma once

// The content server's search replies, read by hand into search results, and the query values of the
// search URLs. A bad hit is skipped, never fatal; a reply of the wrong shape gives no result. Pure
// functions: any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/models/CMSOnlineSearchResultInfo.h"
#include "sdk/models/CMSSearchResultInfo.h"

namespace Velnora {

class CMSSearchReplies {
  public:
    // Which global search a reply answers: the text search also skips hits on floors 0 and below.
    enum class GlobalSearch { categories, text };

    // The hits of a global search reply, in reply order, or nothing unless `reply` is an array of
    // objects. A hit needs whole numbers "propertyId", "buildingId", "floorId" and "entityId" and a
    // language map (an object of strings) "longName"; "longName" and, when it is a language map,
    // "iconImage" are taken for `languageCode`, else for "en", else as "".
    static std::optional<std::vector<CMSSearchResultInfo>> globalHits(const nlohmann::json& reply,
                                                                      GlobalSearch search,
                                                                      const std::string& languageCode);

    // The result of an online search reply, or nothing unless `reply` is an object: "total" when it is a
    // whole number (else 0), and the complete hits of "entities" when that is an array of objects (else
    // none).
    static std::optional<CMSOnlineSearchResultInfo> onlineResult(const nlohmann::json& reply);

    // `value` as an integer when it is a JSON number with a whole value that fits 64 bits.
    static std::optional<int64_t> wholeNumber(const nlohmann::json& value);

    // The global search URL: `base` (ending in "properties="), the property identifiers in decimal joined
    // by "," in the caller's order, then "&" + `key` + "=" and `value` encoded as `queryValue` does.
    static std::string globalSearchUrl(const std::string& base, const std::vector<int64_t>& propertyIds,
                                       const std::string& key, const std::string& value);
    // The online search URL: `base` with every "$0" replaced by the property identifier, then the
    // encoded "text" and "lang" values and "page" and "limit" in decimal.
    static std::string onlineSearchUrl(const std::string& base, int64_t propertyId, const std::string& text,
                                       const std::string& lang, int64_t page, int64_t limit);

    // `text` percent-encoded as a query value: ASCII letters, digits and "-._~" stay, every other byte is
    // written "%XX", so no text can end the value, add a parameter or cut the URL.
    static std::string queryValue(const std::string& text);
};

}  // namespace Velnora
