// Search texts come from the host and its user and go into the query of the search URLs. The input is
// split at its first zero byte into two texts (the search text or name, and the language); both URLs
// built from them must be valid addresses whose queries have exactly the fixed parameters in order,
// each value decoding back to the text it came from, so that no text can add, replace or cut a parameter.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

using Velnora::CMSSearchReplies;

void check(bool condition) {
    if (!condition) std::abort();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `value` with every "%XX" decoded; any other "%" use fails the check.
std::string percentDecoded(std::string_view value) {
    std::string decoded;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            decoded += value[i];
            continue;
        }
        check(i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0);
        decoded += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
        i += 2;
    }
    return decoded;
}

// Checks that `url` is valid and that its query is exactly `expected` (name, decoded value) in order.
void checkQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& expected) {
    check(Velnora::VLNetworkUtils::isValidURL(url));
    check(url.find('#') == std::string::npos);
    const size_t start = url.find('?');
    check(start != std::string::npos);
    std::vector<std::string_view> parameters;
    std::string_view query(url);
    query.remove_prefix(start + 1);
    for (size_t at = 0;;) {
        const size_t end = query.find('&', at);
        parameters.push_back(
            query.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    check(parameters.size() == expected.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        const size_t equals = parameters[i].find('=');
        check(equals != std::string_view::npos);
        check(parameters[i].substr(0, equals) == expected[i].first);
        check(percentDecoded(parameters[i].substr(equals + 1)) == expected[i].second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    const std::string lang = split == std::string::npos ? "" : input.substr(split + 1);

    checkQuery(CMSSearchReplies::globalSearchUrl(
                   "https://cms.example.test/api/v1/cms/search?properties=", {12, 7, 12}, "lookup", text),
               {{"properties", "12,7,12"}, {"lookup", text}});
    checkQuery(CMSSearchReplies::onlineSearchUrl(
                   "https://cms.example.test/api/v1/search/keywords?property=$0", 5, text, lang, 2, 20),
               {{"property", "5"}, {"text", text}, {"lang", lang}, {"page", "2"}, {"limit", "20"}});
    return 0;
}
